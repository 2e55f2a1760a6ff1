// What the address sanitizer lets pass in the programs that run the web engine (its test, and the
// program itself in a sanitizer build), read by the sanitizer when it is built in: faults of the
// engine's own libraries, not of Morvane. Qt WebEngine 6.4 deletes one of its objects through a
// base of another size when a page goes, and it and fontconfig keep allocations to the end.

extern "C" const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n"
         "leak:libfontconfig.so\n";
}
