## The installed package, after pkg load in a fresh Octave: each Octave
## function runs from the package's directory and each module, with its help
## file beside it, from the package's architecture-dependent one (under the
## arch prefix, which package_test.sh sets apart from the prefix); the help
## of each starts with its usage lines, the modules give the results of a
## direct build with their identifiers, help softzone lists the functions,
## and DESCRIPTION names a maintainer and a Url.

%!test
%! info = pkg ("list", "softzone");
%! assert (numel (info), 1);
%! assert (info{1}.loaded);
%! assert (! isempty (info{1}.maintainer) && ! isempty (info{1}.url));
%! modules = {"zonetest", "softdens", "softstat", "inzone_mex", "softexact", "zoneindex_mex"};
%! archdir = fullfile (info{1}.archprefix, [__octave_config_info__("canonical_host_type"), ...
%!                                          "-", __octave_config_info__("api_version")]);
%! for name = [softzone(), modules]
%!   where = which (name{1});
%!   if (any (strcmp (name{1}, modules)))
%!     assert (strcmp (where, fullfile (archdir, [name{1} ".mex"])), where);
%!     assert (exist (fullfile (archdir, [name{1} ".m"]), "file"), 2);
%!   else
%!     assert (strncmp (where, info{1}.dir, numel (info{1}.dir)), where);
%!   endif
%!   text = help (name{1});
%!   assert (strncmp (text, [" -- "], 4), text);
%! endfor
%! listed = help ("softzone");
%! for name = softzone ()
%!   assert (! isempty (regexp (listed, ['^ +' name{1} '\>'], "once", "lineanchors")), name{1});
%! endfor

%!test
%! [in, on] = zonetest ([0.5 2 1; 0.5 0.5 0.5], [0 1 1 0; 0 0 1 1]);
%! assert ({in, on}, {logical([1 0 1]), logical([0 0 1])});
%! [in, on] = inzone ([0.5 2 1], [0.5 0.5 0.5], [0 1 1 0], [0 0 1 1]);
%! assert ({in, on}, {logical([1 0 1]), logical([0 0 1])});
%! kSqrtTwoPi = 2.5066283095076436;
%! [I, err, status] = softdens (3, 2, [-10 20 10], 0.05, 0.3, 1, 1e-12, 1e-12);
%! assert (status, 0);
%! assert (I, 0.05 * sqrt (2 * pi) / kSqrtTwoPi, 1e-12);
%! [J, errJ, statusJ] = softstat (3, 2, [-10 20 10], 0.05, 0.3, 1, 0, 1, 2.5, 1e-12, 1e-12);
%! assert ([J, errJ, statusJ], [I, err, status]);
%!error <zonetest: X must be \(2 x N\)> zonetest (ones (3, 5), 1)
%!error id=softzone:zonetest:XRows zonetest (ones (3, 5), 1)
%!error <softdens: softdens requires 8 input arguments> softdens (1)
%!error id=softzone:softstat:inputCount softstat (1)
%!error id=softzone:inzone:XYSize inzone (1, [1 2], [0 1 1], [0 0 1])
