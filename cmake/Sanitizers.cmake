# ZENT_SANITIZE builds every target, tests included, with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first fault found ends the process.
option(ZENT_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(ZENT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
