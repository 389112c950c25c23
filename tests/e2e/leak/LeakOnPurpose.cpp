// Preloaded into the sanitized binary by the leak-check test: one block that
// nothing points to once the constructor has returned.
#include <cstdint>
#include <cstdlib>

namespace {

volatile std::uintptr_t hiddenBlock = 0;

__attribute__((constructor, noinline)) void leakOnPurpose() {
    // Kept only in a disguised form, so the leak checker finds no pointer to it.
    hiddenBlock = reinterpret_cast<std::uintptr_t>(std::malloc(4096)) ^ ~std::uintptr_t{0};
}

}  // namespace
