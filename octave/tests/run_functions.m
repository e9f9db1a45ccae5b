## run_functions (name, ...)
## The package's conventions for each named function: test NAME finds test
## blocks and passes every one (for a class, those of every file of its
## @folder) (test returns normally whatever fails, so
## its counts are judged), and demo (NAME, k) runs each of its demos in turn
## without the "example k: failed" that demo prints instead of an error
## (demo NAME alone would wait for a key between demos). Prints one line per
## function and a closing "N passed, N failed" line, and ends Octave with
## status 1 when any function failed, 0 otherwise.
function run_functions (varargin)
  failed = {};
  for i = 1:numel (varargin)
    name = varargin{i};
    ## A class (such as zoneindex, the constructor of @zoneindex): the tests
    ## of each of its files, which test finds by their @class/name.
    files = {name};
    [folder, base] = fileparts (which (name));
    [~, owner] = fileparts (folder);
    if (strcmp (owner, ["@" name]))
      listed = dir (fullfile (folder, "*.m"));
      tested = cellfun (@(f) ! isempty (strfind (fileread (fullfile (folder, f)), "\n%!")), {listed.name});
      files = cellfun (@(f) ["@" name "/" f(1:end-2)], {listed(tested).name}, "UniformOutput", false);
      name = ["@" name "/" base];
    endif
    n = nmax = 0;
    for f = files
      [passed, total] = test (f{1}, "quiet", stdout);
      n += passed;
      nmax += total;
    endfor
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
