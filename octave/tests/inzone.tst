## inzone through GNU Octave: the shapes and classes it takes and the shape of
## its results, the rings that NaN separates, the values inpolygon accepts
## (infinities, a NaN ordinate, signed zeros, tiny and huge coordinates)
## compared with inpolygon itself, and every bad input with its message and
## identifier, in the order the checks are made.

## inzone and inpolygon on the same input: the same results, bit for bit.
%!function same_as_inpolygon (x, y, xv, yv)
%!  [in, on] = inpolygon (x, y, xv, yv);
%!  [in2, on2] = inzone (x, y, xv, yv);
%!  assert ({in2, on2}, {in, on});
%!endfunction

## The results have the shape of x and are logical, for any number of
## dimensions, empty ones included; xv and yv may be rows or columns.
%!test
%! sq = {[0 1 1 0], [0 0 1 1]};
%! for sz = {[1 1], [1 5], [5 1], [3 4], [2 3 4], [0 0], [0 3], [2 0 2]}
%!   x = 1.5 * rand (sz{1}) - 0.25;
%!   y = 1.5 * rand (sz{1}) - 0.25;
%!   [in, on] = inzone (x, y, sq{:});
%!   assert ({class(in), size(in), class(on), size(on)}, {"logical", sz{1}, "logical", sz{1}});
%!   [in2, on2] = inzone (x, y, sq{1}', sq{2}');
%!   assert ({in2, on2}, {in, on});
%!   same_as_inpolygon (x, y, sq{:});
%! endfor

## Zero, one and two requested outputs give the same in.
%!test
%! [x, y] = meshgrid (-1:0.5:2);
%! [in, on] = inzone (x, y, [0 1 1 0], [0 0 1 1]);
%! in1 = inzone (x, y, [0 1 1 0], [0 0 1 1]);
%! inzone (x, y, [0 1 1 0], [0 0 1 1]);
%! assert ({in1, ans}, {in, in});

## Every numeric class and logical is taken as its doubles; sparse as full.
## The grid holds whole numbers that every class holds exactly.
%!test
%! [x, y] = meshgrid (0:3);
%! xv = [0 2 2 0];
%! yv = [0 0 2 2];
%! [in, on] = inzone (x, y, xv, yv);
%! for cls = {"int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "single", "logical"}
%!   c = @(a) cast (a, cls{1});
%!   if (strcmp (cls{1}, "logical"))
%!     c = @(a) a;  # logical of a grid would lose it; logical vertices below
%!   endif
%!   [in2, on2] = inzone (c (x), c (y), c (xv), c (yv));
%!   assert (isequal ({in2, on2}, {in, on}), cls{1});
%! endfor
%! [in2, on2] = inzone (sparse (x), sparse (y), sparse (xv), sparse (yv));
%! assert ({in2, on2}, {in, on});
%! [in2, on2] = inzone (x > 0, y > 0, logical ([0 1 1 0]), logical ([0 0 1 1]));
%! [in3, on3] = inzone (double (x > 0), double (y > 0), [0 1 1 0], [0 0 1 1]);
%! assert ({in2, on2}, {in3, on3});

## Rings separated by NaN: each closed on itself, even-odd over all of them.
%!test
%! [x, y] = meshgrid (-0.5:0.25:6.5);
%! outer = [0 6 6 0; 0 0 6 6];
%! hole = [1 3 3 1; 1 1 3 3];
%! island = [1.5 2.5 2; 1.5 1.5 2.5];
%! far = [4 5 5; 4 4 5];
%! rings = {outer, hole, island, far};
%! [in, on] = inzone (x, y, [outer(1, :) NaN hole(1, :) NaN island(1, :) NaN far(1, :)],
%!                          [outer(2, :) NaN hole(2, :) NaN island(2, :) NaN far(2, :)]);
%! odd = false (size (x));
%! anyon = false (size (x));
%! for r = 1:numel (rings)
%!   [in_r, on_r] = inpolygon (x, y, rings{r}(1, :), rings{r}(2, :));
%!   odd = xor (odd, in_r);
%!   anyon |= on_r;
%! endfor
%! assert ({in, on}, {odd | anyon, anyon});
%! ## The hole's inside is out, the island in the hole is in again.
%! xv = [outer(1,:) NaN hole(1,:)];
%! yv = [outer(2,:) NaN hole(2,:)];
%! assert (inzone ([2 0.5], [1.2 0.5], xv, yv), [false true]);

## Separators that separate nothing more, and NaN in yv alone.
%!test
%! [x, y] = meshgrid (-0.5:0.25:1.5);
%! sq = [0 1 1 0; 0 0 1 1];
%! [in, on] = inzone (x, y, sq(1, :), sq(2, :));
%! for v = {{[NaN sq(1,:) NaN NaN], [NaN sq(2,:) NaN NaN]}, {[sq(1,:) NaN], [sq(2,:) 7]}}
%!   [in2, on2] = inzone (x, y, v{1}{:});
%!   assert ({in2, on2}, {in, on});
%! endfor
%! ## NaN in yv alone is a vertex no point reaches, as in inpolygon: the ring
%! ## stays open there.
%! same_as_inpolygon (x, y, [0 1 1 0.5 0], [0 0 1 NaN 1]);
%! same_as_inpolygon (x, y, [0 1 1 0], [NaN NaN 1 1]);
%! [in2, on2] = inzone (x, y, [NaN NaN], [NaN NaN]);
%! assert (! any (in2(:) | on2(:)));

## What inpolygon accepts beyond plain numbers, compared with it.
%!test
%! [x, y] = meshgrid ([-Inf -1 -0 0 0.5 1 Inf NaN]);
%! for v = {{[0 1 1 0], [0 0 1 1]},
%!          {[-Inf 1 1], [0 0 1]},
%!          {[0 1 1 0], [-Inf -Inf Inf Inf]},
%!          {[0 Inf 0], [0 0 1]},
%!          {[-0 1 1 -0], [-0 -0 1 1]},
%!          {[0 1 1 0] * 1e-160, [0 0 1 1] * 1e-160},
%!          {[0 1 1 0] * 1e-300, [0 0 1 1] * 1e-300},
%!          {[0 1 1 0] * 1e300, [0 0 1 1] * 1e300},
%!          {[5 5 5], [1 2 3]},
%!          {0.5, 0.5},
%!          {zeros(1, 0), zeros(1, 0)},
%!          {zeros(0, 1), zeros(0, 1)}}'
%!   same_as_inpolygon (x, y, v{1}{:});
%!   same_as_inpolygon (x * 1e-160, y * 1e-160, v{1}{:});
%!   same_as_inpolygon (x * 1e300, y * 1e300, v{1}{:});
%! endfor

## Random rings against inpolygon, with points at their vertices and in the
## middle of their edges.
%!test
%! rand ("state", 3);
%! randn ("state", 3);
%! for trial = 1:100
%!   n = randi (30);
%!   xv = randn (1, n);
%!   yv = randn (1, n);
%!   nxt = [2:n 1];
%!   x = [randn(1, 100), xv, (xv + xv(nxt)) / 2];
%!   y = [randn(1, 100), yv, (yv + yv(nxt)) / 2];
%!   same_as_inpolygon (x, y, xv, yv);
%! endfor

## Each bad input, its message and identifier; the first failing check wins.
## Where inpolygon refuses the input too, the message is inpolygon's own text
## (checked against inpolygon itself); a char xv or yv, which inpolygon takes
## as the characters' codes, gets inzone's own.
%!test
%! sq = {[0 1 1 0], [0 0 1 1]};
%! XY = "X and Y must be real arrays of the same size";
%! V = "XV and YV must be real vectors of the same size";
%! cases = {
%!   {1i, 1, sq{:}},                       XY, "XYClass";
%!   {1, complex(1, 0), sq{:}},            XY, "XYClass";
%!   {"a", 1, sq{:}},                      XY, "XYClass";
%!   {{1}, 1, sq{:}},                      XY, "XYClass";
%!   {struct("a", 1), 1, sq{:}},           XY, "XYClass";
%!   {1i, [1 2], {1}, 1},                  XY, "XYClass";
%!   {1, [1 2], sq{:}},                    XY, "XYSize";
%!   {ones(2, 3), ones(3, 2), sq{:}},      XY, "XYSize";
%!   {1, ones(1, 1, 2), sq{:}},            XY, "XYSize";
%!   {1, [1 2], "abcd", 1},                XY, "XYSize";
%!   {1, 1, sq{1}, {0, 0, 1, 1}},          V,  "XVYVClass";
%!   {1, 1, sq{1} + 1i, sq{2}},            V,  "XVYVClass";
%!   {1, 1, struct("a", 1), sq{2}},        V,  "XVYVClass";
%!   {1, 1, "abcd", sq{2} + 1i},           V,  "XVYVClass";
%!   {1, 1, [0 1 1], sq{2}},               V,  "XVYVSize";
%!   {1, 1, sq{1}, sq{2}'},                V,  "XVYVSize";
%!   {1, 1, ones(2), ones(2)},             V,  "XVYVSize";
%!   {1, 1, [], []},                       V,  "XVYVSize";
%!   {1, 1, ones(1, 1, 3), ones(1, 1, 3)}, V,  "XVYVSize";
%!   {1, 1, "abcd", sq{2}},                "XV and YV must be numeric or logical vectors, not char", "XVYVClass";
%!   {1, 1, sq{1}, "abcd"},                "XV and YV must be numeric or logical vectors, not char", "XVYVClass";
%! };
%! for k = 1:rows (cases)
%!   [msg, id] = message_of (@() inzone (cases{k, 1}{:}));
%!   assert (strcmp (msg, ["inzone: " cases{k, 2}]), "case %d: got \"%s\"", k, msg);
%!   assert (strcmp (id, ["softzone:inzone:" cases{k, 3}]), "case %d: identifier %s", k, id);
%!   theirs = message_of (@() inpolygon (cases{k, 1}{:}));
%!   if (k <= rows (cases) - 2)
%!     assert (strcmp (theirs, ["inpolygon: " cases{k, 2}]), "case %d: inpolygon says \"%s\"", k, theirs);
%!   else
%!     assert (isempty (theirs), "case %d", k);
%!   endif
%! endfor

%!error id=Octave:invalid-fun-call inzone ()
%!error id=Octave:invalid-fun-call inzone (1, 1, 1)
%!error <called with too many inputs> inzone (1, 1, 1, 1, 1)
%!error <called with too many outputs> [a, b, c] = inzone (1, 1, 1, 1)

## The module's own checks, for a direct call.
%!test
%! cases = {
%!   {1, 1, 1},                            "inzone_mex requires 4 input arguments",            "inputCount";
%!   {single(1), 1, 1, 1},                 "x and y must be real double arrays",               "xyClass";
%!   {1, sparse(1), 1, 1},                 "x and y must be real double arrays",               "xyClass";
%!   {[1 2], 1, 1, 1},                     "x and y must have the same number of elements",    "xyCount";
%!   {1, 1, int8(1), 1},                   "xv and yv must be real double arrays",             "vertexClass";
%!   {1, 1, [1 2], 1},                     "xv and yv must have the same number of elements",  "vertexCount";
%! };
%! for k = 1:rows (cases)
%!   [msg, id] = message_of (@() inzone_mex (cases{k, 1}{:}));
%!   assert (strcmp (msg, ["inzone_mex: " cases{k, 2}]), "case %d: got \"%s\"", k, msg);
%!   assert (strcmp (id, ["softzone:inzone:" cases{k, 3}]), "case %d: identifier %s", k, id);
%! endfor
