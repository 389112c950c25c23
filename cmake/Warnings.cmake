# Every target of ours compiles with warnings as errors.
function(zent_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wformat=2 -Werror)
endfunction()

# A static library built from every source file of one folder.
function(zent_folder_library target folder)
  if(folder STREQUAL ".")
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  add_library(${target} STATIC ${sources})
  zent_warnings(${target})
endfunction()
