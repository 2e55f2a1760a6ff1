# The same bytes from any folder: compiled files name their sources relative to the checkout and
# the build folder (in the __FILE__ of assertions and messages, and in the debugging information),
# so no builder's folder reaches the program, the plugin or the package. The build folder comes
# last: when it lies inside the checkout, its own mapping is the one used.
add_compile_options(
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
  -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
