"""Accuracy campaign of the exact soft-data integrals against 50-digit values.

Draws random densities of the four kinds with 1 to 1000 pieces, means from 40
standard deviations left of the support to 40 right and variances from 1e-8
to 1e8 times the support's width squared; runs them through the probe
(build/tools/softexact_probe) and compares with softexact_reference.py.
Prints, per kind of result, the largest errors and whether every error bound
held and every status 0 met the tolerance. The relative tolerance the core
gets is the fourth argument (default 1e-12): the normalising integral and the
whole powers are returned from the sums over shared limits when their bound
meets 1e-14 (p = 0) or 2^-44 (p > 0) relative, or the tolerance if that is
looser, so a tolerance of 1e-14 measures what the integrals give at their
tightest. Usage:

    /usr/bin/python3 tools/softexact_campaign.py build/tools/softexact_probe [cases] [seed] [tolerance]
"""
import math
import random
import subprocess
import sys

import mpmath as mp

sys.path.insert(0, __file__.rsplit('/', 1)[0])
import softexact_reference as ref  # noqa: E402

KINDS = [('histogram', False), ('linear', False), ('histogram', True), ('linear', True)]


def draw_density(rng, shape, grid):
    pieces = int(round(10 ** rng.uniform(0, 3)))
    a = rng.uniform(-5, 5)
    width = 10 ** rng.uniform(-2, 2)
    if grid:
        step = width / pieces
        limits = [a, step, a + pieces * step]
    else:
        inner = sorted(rng.uniform(a, a + width) for _ in range(pieces - 1))
        limits = [a] + inner + [a + width]
        # keep the limits strictly increasing as doubles
        for i in range(1, len(limits)):
            if limits[i] <= limits[i - 1]:
                limits[i] = math.nextafter(limits[i - 1], math.inf)
    nvalues = pieces if shape == 'histogram' else pieces + 1
    values = [0.0 if rng.random() < 0.1 else rng.random() for _ in range(nvalues)]
    if not any(values):
        values[0] = 1.0
    return pieces, limits, values


def draw_normal(rng, limits, grid):
    a = limits[0]
    b = limits[2] if grid else limits[-1]
    width = b - a
    C = width * width * 10 ** rng.uniform(-8, 8)
    sd = math.sqrt(C)
    mean = rng.uniform(a - 40 * sd, b + 40 * sd)
    return mean, C


def line(shape, grid, limits, values, mean, C, As, bs, p, mode):
    return ' '.join([str(1 if shape == 'linear' else 0), str(1 if grid else 0), str(len(limits))] +
                    [repr(x) for x in limits] + [str(len(values))] + [repr(x) for x in values] +
                    [repr(mean), repr(C), repr(As), repr(bs), repr(p), str(mode)])


def main():
    probe = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    tol = float(sys.argv[4]) if len(sys.argv) > 4 else 1e-12
    rng = random.Random(seed)
    jobs = []
    for i in range(cases):
        shape, grid = KINDS[i % 4]
        pieces, limits, values = draw_density(rng, shape, grid)
        mean, C = draw_normal(rng, limits, grid)
        a, b = limits[0], (limits[2] if grid else limits[-1])
        what = i % 3
        if what == 0:
            As, bs, p = 0.0, 1.0, 0.0
        elif what == 1:
            # a whole power of a base whose root lies somewhere near the support
            As = rng.choice([1.0, -1.0, rng.uniform(-3, 3)])
            bs = -As * rng.uniform(a - (b - a), b + (b - a))
            p = float(rng.randint(1, 4))
        else:
            As = 1.0
            bs = -(a - rng.uniform(0, 1) * (b - a))  # base positive on the support
            p = rng.choice([0.5, 1.5, -0.5, 2.7, 0.3])
            pieces = min(pieces, 40)
            if pieces < len(values) - (0 if shape == 'histogram' else 1):
                # fewer pieces for the slower reference quadrature
                limits2 = limits if grid else limits[:pieces + 1]
                values = values[:pieces + (0 if shape == 'histogram' else 1)]
                if grid:
                    limits2 = [limits[0], limits[1], limits[0] + pieces * limits[1]]
                limits = limits2
        jobs.append((shape, grid, limits, values, mean, C, As, bs, p, what))
    text = '\n'.join(line(*j[:9], 0) for j in jobs) + '\n'
    out = subprocess.run([probe, repr(tol)], input=text, capture_output=True, text=True,
                         check=True).stdout
    results = out.strip().split('\n')
    stats = {}
    for job, res in zip(jobs, results):
        shape, grid, limits, values, mean, C, As, bs, p, what = job
        v, bound, status = res.split()
        v, bound, status = float(v), float(bound), int(status)
        r, mag = ref.moment(shape, grid, limits, values, mean, C, As, bs, p)
        err = abs(mp.mpf(v) - r)
        key = ('I0' if what == 0 else 'whole p' if what == 1 else 'real p')
        s = stats.setdefault(key, {'n': 0, 'maxrel': 0, 'maxabs_tiny': 0, 'bound_fail': 0,
                                   'tol_fail': 0, 'status': {}, 'cancel': 0, 'maxrel_mag': 0,
                                   'worst': None})
        s['n'] += 1
        s['status'][status] = s['status'].get(status, 0) + 1
        if err > bound:
            s['bound_fail'] += 1
            print('bound below error: %s value %r reference %s bound %r\n  case: %s' %
                  (key, v, mp.nstr(r, 20), bound, line(*job[:9], 0)), file=sys.stderr)
        if status == 0 and err > max(1e-300, tol * abs(r)):
            s['tol_fail'] += 1
        kappa = mag / abs(r) if r != 0 else mp.inf
        if abs(r) > 1e-290:
            rel = err / abs(r)
            relmag = err / mag
            s['maxrel_mag'] = max(s['maxrel_mag'], float(relmag))
            if kappa <= 10:
                if rel > s['maxrel']:
                    s['maxrel'] = float(rel)
                    s['worst'] = (shape, grid, len(limits), mean, C, As, bs, p, float(r), v)
            else:
                s['cancel'] += 1
        else:
            s['maxabs_tiny'] = max(s['maxabs_tiny'], float(err))
    for key, s in stats.items():
        print(key, 'cases', s['n'], 'status', s['status'])
        print('  largest relative error (cancellation ratio <= 10): %.3g' % s['maxrel'])
        print('  largest error / integral of |integrand|: %.3g' % s['maxrel_mag'])
        print('  cases with cancellation ratio > 10: %d' % s['cancel'])
        print('  largest absolute error where the value is below 1e-290: %.3g' % s['maxabs_tiny'])
        print('  error above its bound: %d; status 0 with error above %g relative: %d' %
              (s['bound_fail'], tol, s['tol_fail']))
        print('  worst case:', s['worst'])


if __name__ == '__main__':
    main()
