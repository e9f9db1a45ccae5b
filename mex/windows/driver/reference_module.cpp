// A Linux build of a module, for comparison with its Windows build: the
// module is its gateway library, whose mexFunction the link takes in whole,
// with the same error exit as the Windows build. A target needs a source of its own, and this is it.
