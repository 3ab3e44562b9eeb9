#pragma once
// For sanitized programs that open damaged compound files: libgsf loses the directory entries
// it drops from such a file (a few hundred bytes an open). That is its fault, not the reader's.
// The stacks of those blocks end in glib, which has no frame pointers, so glib is named too:
// these programs allocate through glib only by way of libgsf. Include in one file a program.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}
