## mex/build_mex.m, MATLAB's build of the modules, run under Octave against a
## stand-in mex command (mex_stub/mex.m): it builds every module of
## mex/modules.mk from the sources the lists give, tells each compiler to use
## C++17 without fused multiply-adds in the way that compiler reads it, and
## copies the Octave files of each module's folder beside it.

%!function [calls, out] = build_with (compiler)
%!  global mex_stub_calls mex_stub_compiler
%!  mex_stub_calls = {};
%!  mex_stub_compiler = compiler;
%!  here = fileparts (which ("run_test_files"));
%!  root = fileparts (fileparts (here));
%!  addpath (fullfile (here, "mex_stub"), fullfile (root, "mex"));
%!  out = tempname ();
%!  unwind_protect
%!    evalc ("build_mex (out)");
%!  unwind_protect_cleanup
%!    rmpath (fullfile (here, "mex_stub"));
%!  end_unwind_protect
%!  calls = mex_stub_calls;
%!  clear -global mex_stub_calls mex_stub_compiler
%!endfunction

%!function files = sources_of (call, root)
%!  files = sort (strrep (call(cellfun (@(a) ! isempty (regexp (a, '\.cpp$', "once")), call)), [root "/"], ""));
%!endfunction

%!test
%! here = fileparts (which ("run_test_files"));
%! root = fileparts (fileparts (here));
%! [calls, out] = build_with ("mingw64-g++");
%! assert (numel (calls), 6);
%! want = {{"core/parallel/pieces.cpp", ...
%!          "core/zonetest/zone_index.cpp", "core/zonetest/zone_input.cpp", ...
%!          "mex/host/host_runtime.cpp", "mex/host/matlab/matlab_host.cpp", ...
%!          "mex/zonetest/zonetest_gateway.cpp"}, ...
%!         {"core/refmath/glibc_data.cpp", "core/refmath/refmath.cpp", ...
%!          "core/softdata/console_sink.cpp", "core/softdata/gauss_factor.cpp", ...
%!          "core/softdata/romberg.cpp", "core/softdata/soft_inputs.cpp", ...
%!          "core/softdata/soft_pdf.cpp", "core/softdens/gauss_soft_integral.cpp", ...
%!          "mex/host/host_console.cpp", "mex/host/matlab/matlab_host.cpp", ...
%!          "mex/softdata/soft_gateway.cpp", "mex/softdens/softdens_gateway.cpp"}};
%! names = {"zonetest", "softdens", "softstat", "softexact", "inzone_mex", "zoneindex_mex"};
%! for k = 1:6
%!   c = calls{k};
%!   assert (c{find (strcmp (c, "-output")) + 1}, names{k});
%!   assert (any (strcmp (c, "-R2017b")));
%!   assert (any (strcmp (c, ["-I" root])));
%!   if (k <= 2)
%!     assert (sources_of (c, root), sort (want{k}));
%!   endif
%!   assert (exist (fullfile (out, [names{k} ".m"]), "file"), 2);
%! endfor
%! assert (any (strcmp (calls{3}, fullfile (root, "mex/softstat/softstat_gateway.cpp"))));
%! ## The exact integrals' engine, with the Octave functions it serves.
%! assert (calls{4}{find (strcmp (calls{4}, "-output")) + 1}, "softexact");
%! assert (any (strcmp (calls{4}, fullfile (root, "mex/softexact/softexact_gateway.cpp"))));
%! for f = {"softexact.m", "softintegral.m", "softmoment.m", "softposterior.m", "private/softexact_args.m"}
%!   assert (exist (fullfile (out, f{1}), "file"), 2);
%! endfor
%! ## inzone's module, with inzone.m.
%! assert (any (strcmp (calls{5}, fullfile (root, "mex/inzone_mex/inzone_gateway.cpp"))));
%! assert (exist (fullfile (out, "inzone.m"), "file"), 2);
%! ## The zone index's module, with its class folder.
%! assert (any (strcmp (calls{6}, fullfile (root, "mex/prepared/prepared.cpp"))));
%! assert (any (strcmp (calls{6}, fullfile (root, "mex/zoneindex_mex/zoneindex_gateway.cpp"))));
%! for f = {"@zoneindex/zoneindex.m", "@zoneindex/classify.m", "@zoneindex/private/zoneindex_raise.m"}
%!   assert (exist (fullfile (out, f{1}), "file"), 2);
%! endfor
%! confirm_recursive_rmdir (false, "local");
%! rmdir (out, "s");

%!test
%! for compiler = {"MSVC150", "mingw64-g++", ""}
%!   [calls, out] = build_with (compiler{1});
%!   c = calls{1};
%!   msvc = any (strcmp (c, "COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise"));
%!   gnu = any (strcmp (c, "CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off"));
%!   switch (compiler{1})
%!     case "MSVC150"
%!       assert ([msvc, gnu], [true, false]);
%!     case "mingw64-g++"
%!       assert ([msvc, gnu], [false, true]);
%!     otherwise
%!       assert ([msvc, gnu], [true, true]);
%!   endswitch
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (out, "s");
%! endfor
