// What the address sanitizer lets pass in the web engine's test program, read by the sanitizer
// itself when the tests are built with it: faults of the engine's own libraries, not of Morvane.
// Qt WebEngine 6.4 deletes one of its objects through a base of another size when a page goes,
// and the engine and fontconfig keep allocations to the end of the process.

extern "C" const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n"
         "leak:libfontconfig.so\n";
}
