## run_test_files (file, ...)
## Runs the test blocks of each file with Octave's test function, prints the
## failures and a closing "N passed, N failed" line, and ends Octave with
## status 1 when any block failed or a file held no test, 0 otherwise.
function run_test_files (varargin)
  passed = 0;
  total = 0;
  empty = {};
  for i = 1:numel (varargin)
    [n, nmax] = test (varargin{i}, "quiet", stdout);
    passed += n;
    total += nmax;
    if (nmax == 0)
      empty{end+1} = varargin{i};
    endif
  endfor
  for i = 1:numel (empty)
    printf ("no test blocks in %s\n", empty{i});
  endfor
  printf ("%d passed, %d failed\n", passed, total - passed);
  exit (double (passed != total || ! isempty (empty)));
endfunction
