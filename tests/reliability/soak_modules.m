## soak_modules (mexdir, calls)
##
## One Octave session calls each module built in mexdir (zonetest, softdens,
## softstat, and inzone_mex through inzone.m beside it) CALLS times, valid and malformed calls mixed at random from a
## fixed seed. The session must survive; every call that fails must fail with
## one of its module's messages; every call that succeeds must return results
## of the documented classes and shapes; every valid call must give, bit for
## bit, the results the same call gave before the soak began; and the
## session's resident memory may not grow by more than a small bound from the
## end of the warm-up to the end of the soak.
##
## Ends Octave with status 0 when all holds, 1 when something does not, and 77
## (a skipped test) when none of the modules is built.
function soak_modules (mexdir, calls)
  modules = {"zonetest", "softdens", "softstat", "inzone"};
  files = {"zonetest", "softdens", "softstat", "inzone_mex"};
  built = {};
  for k = 1:numel (modules)
    if (exist (fullfile (mexdir, [files{k} ".mex"]), "file"))
      built{end+1} = modules{k};
    else
      printf ("not built, not soaked: %s\n", modules{k});
    endif
  endfor
  if (isempty (built))
    printf ("no module built in %s: the soak is skipped\n", mexdir);
    exit (77);
  endif
  addpath (mexdir);
  rand ("state", 20240607);

  plans = cellfun (@module_plan, built, "UniformOutput", false);
  ## What every valid call gives before the soak.
  for k = 1:numel (plans)
    plans{k}.baseline = cellfun (@(c) run_call (plans{k}.name, c), plans{k}.valid,
                                 "UniformOutput", false);
    for j = 1:numel (plans{k}.baseline)
      if (! isempty (plans{k}.baseline{j}.message))
        printf ("a valid %s call fails before the soak: %s\n", plans{k}.name,
                plans{k}.baseline{j}.message);
        exit (1);
      endif
    endfor
  endfor

  problems = {};
  warmup = max (1, round (calls / 10));
  counts = zeros (numel (plans), 3);  # valid, malformed that failed, malformed that passed
  rss_start = 0;
  for i = 1:calls
    if (i == warmup + 1)
      rss_start = resident_kib ();
    endif
    for k = 1:numel (plans)
      s = plans{k};
      if (rand () < 0.5)
        j = randi (numel (s.valid));
        got = run_call (s.name, s.valid{j});
        counts(k, 1) += 1;
        if (! isempty (got.message))
          problems{end+1} = sprintf ("%s: valid call %d failed: %s", s.name, j, got.message);
        elseif (! same_bits (got.outputs, s.baseline{j}.outputs))
          problems{end+1} = sprintf ("%s: valid call %d gave other results than before the soak",
                                     s.name, j);
        endif
      else
        c = s.malformed (s.valid{randi(numel (s.valid))});
        got = run_call (s.name, c);
        if (isempty (got.message))
          counts(k, 3) += 1;
          why = s.check (c, got.outputs);
          if (! isempty (why))
            problems{end+1} = sprintf ("%s: a malformed call returned %s", s.name, why);
          endif
        else
          counts(k, 2) += 1;
          if (! any (strcmp (got.message, s.messages)))
            problems{end+1} = sprintf ("%s: unknown message: %s", s.name, got.message);
          endif
        endif
      endif
      if (numel (problems) > 20)
        break;
      endif
    endfor
  endfor
  rss_end = resident_kib ();

  for k = 1:numel (plans)
    printf ("%s: %d valid calls, %d malformed calls that failed, %d that returned\n",
            plans{k}.name, counts(k, 1), counts(k, 2), counts(k, 3));
  endfor
  growth = rss_end - rss_start;
  bound = 4 * 1024;
  printf ("resident memory: %d KiB after the warm-up, %d KiB at the end (bound: +%d KiB)\n",
          rss_start, rss_end, bound);
  if (growth > bound)
    problems{end+1} = sprintf ("resident memory grew by %d KiB", growth);
  endif
  for p = 1:numel (problems)
    printf ("%s\n", problems{p});
  endfor
  printf ("%d passed, %d failed\n", double (isempty (problems)), double (! isempty (problems)));
  exit (double (! isempty (problems)));
endfunction

## A call: its arguments and the number of results asked for.
function c = make_call (nargs, args)
  c.nargout = nargs;
  c.args = args;
endfunction

## Runs a call; message is "" when it returned, else the error without the
## module's name in front. With no result asked for, the first one is taken
## from ans.
function got = run_call (name, c)
  got.message = "";
  got.outputs = {};
  f = str2func (name);
  try
    if (c.nargout == 0)
      f (c.args{:});
      got.outputs = {ans};  # the first result still comes back, as ans
    else
      got.outputs = cell (1, c.nargout);
      [got.outputs{:}] = f (c.args{:});
    endif
  catch err
    got.message = regexprep (err.message, ['^' name ': '], "");
  end_try_catch
endfunction

## The bits of every result, class included.
function ok = same_bits (a, b)
  ok = numel (a) == numel (b);
  for k = 1:numel (a)
    if (! ok)
      return;
    endif
    ok = strcmp (class (a{k}), class (b{k})) && isequal (size (a{k}), size (b{k}));
    if (ok && isa (a{k}, "double"))
      ok = isequal (typecast (a{k}(:), "uint64"), typecast (b{k}(:), "uint64"));
    elseif (ok)
      ok = isequal (a{k}, b{k});
    endif
  endfor
endfunction

## The session's resident memory in KiB.
function kib = resident_kib ()
  status = fileread ("/proc/self/status");
  t = regexp (status, 'VmRSS:\s*(\d+)', "tokens", "once");
  kib = str2double (t{1});
endfunction

## An array that is not a real double one, of the given shape where the class
## allows it.
function a = other_class (m, n)
  switch (randi (8))
    case 1
      a = int32 (ones (m, n));
    case 2
      a = single (ones (m, n));
    case 3
      a = true (m, n);
    case 4
      a = repmat ("a", m, n);
    case 5
      a = complex (ones (m, n), ones (m, n));
    case 6
      a = sparse (ones (m, n));
    case 7
      a = num2cell (ones (m, n));
    otherwise
      a = struct ("x", 1);
  endswitch
endfunction

## A value that is seldom what a count or a kind should be.
function v = odd_value ()
  pool = [NaN, Inf, -Inf, 0, -0, -1, -3, 0.5, 2.7, 101, 101.9, 102, 1e10, 2^31, -2^31-1, 1e300];
  v = pool(randi (numel (pool)));
endfunction

## What the soak knows of one module: its name and messages, its valid calls,
## how to spoil a call, and how to check the results of a call that returned.
function plan = module_plan (name)
  switch (name)
    case "zonetest"
      plan = zonetest_plan ();
    case "softdens"
      plan = soft_plan ("softdens", false);
    case "softstat"
      plan = soft_plan ("softstat", true);
    case "inzone"
      plan = inzone_plan ();
  endswitch
endfunction

## inzone: rings with and without separators, points of several shapes, and
## the arguments it refuses.
function plan = inzone_plan ()
  plan.name = "inzone";
  plan.messages = {"X and Y must be real arrays of the same size", ...
                   "XV and YV must be real vectors of the same size", ...
                   "XV and YV must be numeric or logical vectors, not char"};
  rings = {{[0 1 1 0], [0 0 1 1]}, ...
           {[0 4 4 0 NaN 1 3 3 1], [0 0 4 4 NaN 1 1 3 3]}, ...
           {[0 2 0], [0 0 2]}, ...
           {[NaN 0 1 NaN NaN 2], [NaN 0 1 NaN NaN 2]}, ...
           {zeros(1, 0), zeros(1, 0)}};
  plan.valid = {};
  for k = 1:30
    sz = {[1 randi([0 40])], [randi([0 6]) randi([0 6])], [2 3 randi([0 3])]}{mod (k, 3) + 1};
    x = 6 * rand (sz) - 1;
    y = 6 * rand (sz) - 1;
    x(1:2:end) = round (2 * x(1:2:end)) / 2;  # some points on the lattice of the vertices
    y(1:2:end) = round (2 * y(1:2:end)) / 2;
    r = rings{mod (k, numel (rings)) + 1};
    if (mod (k, 4) == 0)
      r = {r{1}', r{2}'};
    endif
    plan.valid{end+1} = make_call (randi ([0 2]), {x, y, r{:}});
  endfor
  plan.valid{end+1} = make_call (2, {[NaN 0.5 Inf], [0.5 NaN 0.5], [0 1 1 0], [0 0 1 1]});
  plan.valid{end+1} = make_call (2, {int8([0 1 2]), single([0 1 2]), uint8([0 2 2 0]), [0 0 2 2]});
  plan.malformed = @inzone_malformed;
  plan.check = @inzone_check;
endfunction

## A valid inzone call with one or two things wrong with it (never the
## argument count, which Octave itself checks).
function c = inzone_malformed (c)
  for t = 1:randi (2)
    k = randi (4);
    switch (randi (5))
      case 1
        c.args{k} = other_class (1, randi (4));
      case 2
        c.args{k} = rand (randi ([0 3]), randi ([0 3]));
      case 3
        v = c.args{k};
        if (! isempty (v) && isnumeric (v))
          v(randi (numel (v))) = odd_value ();
          c.args{k} = v;
        endif
      case 4
        c.args{k} = reshape (c.args{k}, fliplr (size (c.args{k})));
      otherwise
        c.nargout = randi ([0 2]);
    endswitch
  endfor
endfunction

## What is wrong with the results of an inzone call that returned, or "".
function why = inzone_check (c, outputs)
  why = "";
  for k = 1:numel (outputs)
    o = outputs{k};
    if (! islogical (o) || ! isequal (size (o), size (c.args{1})))
      why = sprintf ("a result of class %s and size %s", class (o), mat2str (size (o)));
      return;
    endif
  endfor
  if (numel (outputs) == 2 && any (outputs{2}(:) & ! outputs{1}(:)))
    why = "a point on an edge that is not inside";
  endif
endfunction

## zonetest: polygons of the tests, random points, and the argument errors.
function plan = zonetest_plan ()
  plan.name = "zonetest";
  plan.messages = {"zonetest requires at least 2 input arguments", "X must be (2 x N)", ...
                   "node must be (2 x Nnode)", "X must be a real double array", ...
                   "node must be a real double array", "edge must be a real double array", ...
                   "edge must be (2 x Nedge)", "X has too many columns", ...
                   "node has too many columns", "edge has too many columns", ...
                   "edge must hold vertex numbers from 1 to Nnode"};
  square = [0 1 1 0; 0 0 1 1];
  holed = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
  holed_edges = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];
  triangle = [0 2 0; 0 0 2];
  plan.valid = {};
  for k = 1:30
    X = 6 * rand (2, randi ([0 40])) - 1;
    X(:, 1:2:end) = round (2 * X(:, 1:2:end)) / 2;  # some points on the lattice of the vertices
    switch (mod (k, 5))
      case 0
        c = make_call (2, {X, square});
      case 1
        c = make_call (2, {X, holed, holed_edges});
      case 2
        c = make_call (1, {X, triangle});
      case 3
        c = make_call (2, {X, 100 * triangle, [1 2; 2 3]'});
      otherwise
        c = make_call (randi ([0 2]), {X, holed(:, 1:randi (8))});
    endswitch
    plan.valid{end+1} = c;
  endfor
  plan.valid{end+1} = make_call (2, {[NaN 0.5 Inf; 0.5 NaN 0.5], square});
  plan.valid{end+1} = make_call (2, {zeros(2, 0), square});
  plan.valid{end+1} = make_call (2, {[3; 4], [3; 4]});
  plan.valid{end+1} = make_call (2, {[0.5; 0.5], square, zeros(2, 0)});
  plan.malformed = @zonetest_malformed;
  plan.check = @zonetest_check;
endfunction

## A valid zonetest call with one or two things wrong with it.
function c = zonetest_malformed (c)
  for t = 1:randi (2)
    n = numel (c.args);
    switch (randi (9))
      case 1
        c.args = c.args(1:min (n, randi ([0 1])));
      case 2
        c.args{randi (3)} = rand (randi ([0 4]), randi ([0 5]));
      case 3
        c.args{randi (3)} = other_class (2, randi (4));
      case 4
        if (n >= 2)
          bad = [0, columns(c.args{2}) + 1, NaN, -Inf, Inf, 0.5, -1, 2^31, odd_value()];
          e = ones (2, randi (4));
          e(randi (numel (e))) = bad(randi (numel (bad)));
          c.args{3} = e;
        endif
      case 5
        c.args{3} = ones (randi ([0 1]), randi (3));
      case 6
        c.args{max (n, 3) + 1} = other_class (1, 1);  # past the third: ignored
      case 7
        if (n >= 1 && isnumeric (c.args{1}) && ! isempty (c.args{1}))
          X = c.args{1};
          X(randi (numel (X))) = odd_value ();
          c.args{1} = X;
        endif
      case 8
        c.args{1} = [];
      otherwise
        c.nargout = randi ([0 2]);
    endswitch
  endfor
endfunction

## What is wrong with the results of a zonetest call that returned, or "".
function why = zonetest_check (c, outputs)
  why = "";
  N = columns (c.args{1});
  for k = 1:numel (outputs)
    o = outputs{k};
    if (! islogical (o) || ! isequal (size (o), [1 N]))
      why = sprintf ("a result of class %s and size %s", class (o), mat2str (size (o)));
      return;
    endif
  endfor
  if (numel (outputs) == 2 && any (outputs{2} & ! outputs{1}))
    why = "a point on the boundary that is not inside";
  endif
endfunction

## softdens and softstat: densities of the four kinds, and the argument errors.
function plan = soft_plan (name, power)
  plan.name = name;
  if (power)
    nargs = 11;
  else
    nargs = 8;
  endif
  plan.messages = {sprintf("%s requires %d input arguments", name, nargs), ...
                   sprintf("%s requires 3 output argument", name), ...
                   "Nl must be an integer", "softPdfType must not be empty", ...
                   "softPdfType must be a real double array", "Nl must be a real double array", ...
                   "Nl must be less than 101", "Limi must be a 1 by 3 vector", ...
                   "Unacceptable value for softPdfType", "Limi must be a 1 by Nl vector", ...
                   "Prob must be a 1 by Nl vector", "Prob must be a 1 by Nl-1 vector", ...
                   "Mean must be a scalar", "C must a scalar", ...
                   "Limi must be a real double array", "Prob must be a real double array", ...
                   "Mean must be a real double array", "C must be a real double array", ...
                   "AbsTol must be a real double array", "AbsTol must not be empty", ...
                   "RelTol must be a real double array", "RelTol must not be empty", ...
                   "Nl must be at least 1", "Limi(2) must be a positive finite step", ...
                   "Limi(1) and Limi(3) must be finite", ...
                   "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)"};
  if (power)
    plan.messages = [plan.messages, {"As must a scalar", "bs must a scalar", "p must a scalar", ...
                                     "As must be a real double array", ...
                                     "bs must be a real double array", ...
                                     "p must be a real double array"}];
  endif
  plan.valid = {};
  for k = 1:40
    kind = mod (k - 1, 4) + 1;
    Nl = randi ([2 12]);
    if (k == 40)
      Nl = 101;
    endif
    first = round (10 * randn ()) / 4;
    step = randi (8) / 4;
    switch (kind)
      case {1, 2}
        Limi = first + cumsum ([0, step * rand(1, Nl - 1) + 0.01]);
      otherwise
        Limi = [first, step, first + (Nl - 1) * step];
    endswitch
    if (kind == 1 || kind == 3)
      Prob = rand (1, Nl - 1);
    else
      Prob = rand (1, Nl);
    endif
    Mean = first + step * Nl * rand () / 2;
    C = 0.1 + 4 * rand ();
    tol = 10 ^ -randi ([3 6]);
    args = {kind, Nl, Limi, Prob, Mean, C};
    if (power)
      ## As x + bs stays positive over the support, so that any p is defined.
      As = randi ([-1 2]) / 2;
      bs = 1 + 5 * rand () + abs (As) * max (abs (Limi(1)), abs (Limi(end)));
      args = [args, {As, bs, randi([0 3]) / 2}];
    endif
    args = [args, {tol, tol}];
    plan.valid{end+1} = make_call (randi ([0 3]), args);
  endfor
  ## One call that does not converge (status 1) and one with NaN results.
  bad_tol = plan.valid{1};
  bad_tol.args{end-1} = -1;
  bad_tol.args{end} = -1;
  bad_tol.nargout = 3;
  plan.valid{end+1} = bad_tol;
  bad_c = plan.valid{2};
  bad_c.args{6} = -1;
  bad_c.nargout = 3;
  plan.valid{end+1} = bad_c;
  plan.malformed = @soft_malformed;
  plan.check = @soft_check;
endfunction

## A valid soft-data call with one or two things wrong with it.
function c = soft_malformed (c)
  for t = 1:randi (2)
    n = numel (c.args);
    switch (randi (10))
      case 1
        if (rand () < 0.5)
          c.args = c.args(1:randi (n + 1) - 1);
        else
          c.args{end+1} = 1;
        endif
      case 2
        c.nargout = 4;
      case 3
        c.args{2} = odd_value ();
      case 4
        shapes = {[], [4 4], [4; 4], zeros(1, 0)};
        c.args{randi (2)} = shapes{randi (numel (shapes))};
      case 5
        c.args{1} = odd_value ();
      case 6
        k = randi ([3 4]);
        if (k <= n && isnumeric (c.args{k}))
          v = c.args{k};
          switch (randi (3))
            case 1
              c.args{k} = v(:);
            case 2
              v(end+1) = 1;
              c.args{k} = v;
            otherwise
              c.args{k} = v(1:end-1);
          endswitch
        endif
      case 7
        k = randi (max (n, 1));
        c.args{k} = other_class (1, randi (4));
      case 8
        shapes = {[], [1 2], [1; 2], ones(2)};
        c.args{randi ([5 max(n, 5)])} = shapes{randi (numel (shapes))};
      case 9
        if (n >= 3 && isnumeric (c.args{3}) && numel (c.args{3}) == 3)
          L = c.args{3};
          L(randi (3)) = odd_value ();
          c.args{3} = L;
        endif
      otherwise
        k = randi (max (n, 1));
        if (k <= n && isnumeric (c.args{k}) && ! isempty (c.args{k}))
          v = c.args{k};
          v(randi (numel (v))) = odd_value ();
          c.args{k} = v;
        endif
    endswitch
  endfor
endfunction

## What is wrong with the results of a soft-data call that returned, or "".
function why = soft_check (c, outputs)
  why = "";
  for k = 1:numel (outputs)
    o = outputs{k};
    if (! isa (o, "double") || ! isreal (o) || ! isequal (size (o), [1 1]))
      why = sprintf ("a result of class %s and size %s", class (o), mat2str (size (o)));
      return;
    endif
  endfor
  if (numel (outputs) >= 2 && outputs{2} < 0)
    why = "a negative error estimate";
  elseif (numel (outputs) == 3 && outputs{3} != 0 && outputs{3} != 1)
    why = sprintf ("status %g", outputs{3});
  endif
endfunction
