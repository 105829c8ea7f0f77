// The translation unit of the test folders' precompiled header (cmake/Tests.cmake).
