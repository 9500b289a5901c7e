# Our own targets link this to get the house warning set; third-party headers come in as system
# headers, so -Werror only ever judges our code.
add_library(veltrane_warnings INTERFACE)
target_compile_options(veltrane_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
# An implicit conversion that may change a value, such as a 64-bit route id narrowed to int, must be
# written out. Signed to unsigned stays allowed: clang's -Wconversion would include it, GCC's does not.
target_compile_options(veltrane_warnings INTERFACE -Wconversion -Wno-sign-conversion)
if(VELTRANE_WERROR)
  target_compile_options(veltrane_warnings INTERFACE -Werror)
endif()
