// A Linux build of a module, for comparison with its Windows build: the
// module is its gateway library alone, whose mexFunction the link takes in
// whole. A target needs a source of its own, and this is it.
