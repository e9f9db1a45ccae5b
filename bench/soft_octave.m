## soft_octave (REPS)
## The Octave half of the soft-data figures, printed as Markdown table rows:
## a softdens and a softstat call that stop at stage 5 (17 evaluations)
## against a call of the empty module softzone_empty; and the same integrals
## to tight tolerances by softdens and softstat and by quadgk with waypoints
## at the density's limits. Each time is the least over REPS batches of calls.
function soft_octave (reps)
  limits = 0.1 * (0:100);
  values = 1 + 0.5 * sin (0.3 * (0:100));
  bins = values(1:100);
  Mean = 5; C = 4; As = 1; bs = 0.5; p = 1.5;
  batch = 2000;

  cases = {
    "kind 1, 101 explicit limits", 1, 101, limits, bins;
    "kind 3, grid of 101", 3, 101, [0 0.1 10], bins;
  };

  ## The empty module gets the same arguments, so that both calls pay the
  ## same for passing them.
  printf ("\n| call from Octave | evaluations | call us | empty module, same arguments, us | ratio |\n");
  printf ("|---|---|---|---|---|\n");
  for k = 1:rows (cases)
    [name, kind, Nl, Limi, Prob] = cases{k, :};
    t = per_call (@() softdens (kind, Nl, Limi, Prob, Mean, C, 1e300, 0), batch, reps);
    t_empty = per_call (@() softzone_empty (kind, Nl, Limi, Prob, Mean, C, 1e300, 0), batch, reps);
    printf ("| softdens, %s, AbsTol 1e300 (stops at stage 5) | 17 | %.2f | %.2f | %.2f |\n", ...
            name, 1e6 * t, 1e6 * t_empty, t / t_empty);
    t = per_call (@() softstat (kind, Nl, Limi, Prob, Mean, C, As, bs, p, 1e300, 0), batch, reps);
    t_empty = per_call (@() softzone_empty (kind, Nl, Limi, Prob, Mean, C, As, bs, p, 1e300, 0), ...
                        batch, reps);
    printf ("| softstat, %s, AbsTol 1e300 (stops at stage 5) | 17 | %.2f | %.2f | %.2f |\n", ...
            name, 1e6 * t, 1e6 * t_empty, t / t_empty);
  endfor

  ## Tight tolerances: softdens/softstat against quadgk with waypoints.
  AbsTol = 1e-10; RelTol = 1e-8;
  printf ("\n| integral, AbsTol %g, RelTol %g | module: value | status | ms per call | quadgk with waypoints: value | ms per call | quadgk / module |\n", AbsTol, RelTol);
  printf ("|---|---|---|---|---|---|---|\n");
  phi = @(x) exp (-((x - Mean) .^ 2) / (2 * C)) / (sqrt (C) * sqrt (2 * pi));
  for k = 1:rows (cases)
    [name, kind, Nl, Limi, Prob] = cases{k, :};
    if (kind == 3)
      edges = Limi(1):Limi(2):Limi(3);
    else
      edges = Limi;
    endif
    s = @(x) reshape (Prob(min (max (lookup (edges, x), 1), Nl - 1)), size (x));
    w = @(x) (As * x + bs) .^ p;
    for m = 1:2
      if (m == 1)
        label = "softdens";
        mod = @() softdens (kind, Nl, Limi, Prob, Mean, C, AbsTol, RelTol);
        f = @(x) s(x) .* phi (x);
      else
        label = "softstat";
        mod = @() softstat (kind, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol);
        f = @(x) w(x) .* s(x) .* phi (x);
      endif
      [v, e, status] = mod ();
      tm = per_call (mod, 3, min (reps, 3));
      q = quadgk (f, edges(1), edges(end), "AbsTol", AbsTol, "RelTol", RelTol, ...
                  "Waypoints", edges(2:end-1));
      tq = per_call (@() quadgk (f, edges(1), edges(end), "AbsTol", AbsTol, "RelTol", RelTol, ...
                                 "Waypoints", edges(2:end-1)), 3, min (reps, 3));
      printf ("| %s, %s | %.12g | %d | %.3f | %.12g | %.3f | %.2f |\n", label, name, v, status, ...
              1e3 * tm, q, 1e3 * tq, tq / tm);
    endfor
  endfor
endfunction

## The least mean time of one call of f over reps batches of n calls.
function t = per_call (f, n, reps)
  t = Inf;
  for r = 1:reps
    t0 = tic ();
    for i = 1:n
      f ();
    endfor
    t = min (t, toc (t0) / n);
  endfor
endfunction
