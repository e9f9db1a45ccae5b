## run_functions (name, ...)
## The package's conventions for each named function: test NAME finds test
## blocks and passes every one (test returns normally whatever fails, so
## its counts are judged), and demo (NAME, k) runs each of its demos in turn
## without the "example k: failed" that demo prints instead of an error
## (demo NAME alone would wait for a key between demos). Prints one line per
## function and a closing "N passed, N failed" line, and ends Octave with
## status 1 when any function failed, 0 otherwise.
function run_functions (varargin)
  failed = {};
  for i = 1:numel (varargin)
    name = varargin{i};
    [n, nmax] = test (name, "quiet", stdout);
    ok = nmax > 0 && n == nmax;
    [~, idx] = test (name, "grabdemo");
    demos = max (numel (idx) - 1, 0);
    bad = [];
    for k = 1:demos
      out = evalc ("demo (name, k);");
      if (! isempty (strfind (out, sprintf ("%s example %d: failed", name, k))))
        bad(end+1) = k;
        printf ("%s", out);
      endif
    endfor
    printf ("%-16s tests %d of %d passed; demos %d, failed %d\n", name, n, nmax, demos, numel (bad));
    if (! ok || ! isempty (bad))
      failed{end+1} = name;
    endif
  endfor
  printf ("%d passed, %d failed\n", numel (varargin) - numel (failed), numel (failed));
  exit (double (! isempty (failed)));
endfunction
