## The console through Octave: a line goes out through mexPrintf, and a pause
## shows its text before it asks Octave to pause (here a stand-in pause that
## marks where it ran).

%!test
%! dir = tempname ();
%! mkdir (dir);
%! fid = fopen (fullfile (dir, "pause.m"), "w");
%! fputs (fid, "function pause ()\n  printf (\"<pause>\\n\");\nendfunction\n");
%! fclose (fid);
%! warning ("off", "Octave:shadowed-function", "local");
%! addpath (dir);
%! unwind_protect
%!   out = evalc ("console_probe ()");
%! unwind_protect_cleanup
%!   rmpath (dir);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (dir, "s");
%! end_unwind_protect
%! assert (out, "Error in softdens: max(Nl) must be less than 101\nfailure in polint\n<pause>\n");
