"""Writes tests/softexact/reference_table.txt: cases of the exact soft-data
integrals with their 50-digit values rounded to double (repr, so exact).

Run once; the table is committed and read by tests/softexact/softexact_test.cpp.
    /usr/bin/python3 tools/softexact_table.py > tests/softexact/reference_table.txt

A line: shape grid nLimits limits... nValues values... Mean C As bs p what | values...
  what 0: the moment (As = 0, bs = 1, p = 0: the normalising integral),
          followed by its value and its cancellation ratio
          (integral of |integrand| / |integral|);
  what 1: mass, mean and variance of the density proportional to s * phi.
"""
import random
import sys

import mpmath as mp

sys.path.insert(0, __file__.rsplit('/', 1)[0])
import softexact_campaign as camp  # noqa: E402
import softexact_reference as ref  # noqa: E402

ISSUE = ([0, 0.5, 1.2, 2, 3.1, 4], [0.1 / 0.5, 0.2 / 0.7, 0.3 / 0.8, 0.25 / 1.1, 0.15 / 0.9])


def cases():
    L, P = ISSUE
    yield ('histogram', False, L, P, 1.7, 0.3, 0.0, 1.0, 0.0, 0)
    yield ('histogram', False, L, P, 1.7, 0.3, 0.0, 1.0, 0.0, 1)
    for p in (1.0, 2.0, 3.0, 4.0, 0.5, 2.5):
        yield ('histogram', False, L, P, 1.7, 0.3, 1.0, 0.0, p, 0)
    lin = [0, 1, 2.5, 3], [0.0, 0.8, 0.3, 0.0]
    yield ('linear', False, lin[0], lin[1], 1.2, 0.5, 0.0, 1.0, 0.0, 0)
    yield ('linear', False, lin[0], lin[1], 1.2, 0.5, 0.0, 1.0, 0.0, 1)
    for p in (1.0, 2.0, 4.0, 1.5):
        yield ('linear', False, lin[0], lin[1], 1.2, 0.5, 1.0, -1.0 if p % 1 == 0 else 0.5, p, 0)
    # far tails: 40 standard deviations on either side, narrow and wide normals
    for mean, C in ((-4.0, 0.01), (7.0, 0.01), (-400.0, 100.0), (1.5, 1e-10), (1.5, 1e8)):
        yield ('histogram', False, L, P, mean, C, 0.0, 1.0, 0.0, 0)
        yield ('linear', False, lin[0], lin[1], mean, C, 0.0, 1.0, 0.0, 0)
        yield ('linear', False, lin[0], lin[1], mean, C, 1.0, -lin[0][0], 3.0, 0)
        yield ('histogram grid', True, [0.0, 0.25, 3.0], [1.0] * 12, mean, C, 0.0, 1.0, 0.0, 1)
    # a base whose root lies inside the support, odd and even powers
    yield ('linear grid', True, [-1.0, 0.5, 2.0], [1, 2, 3, 2, 1, 0.5, 0.25], 0.3, 0.7, 2.0, -1.0, 3.0, 0)
    yield ('linear grid', True, [-1.0, 0.5, 2.0], [1, 2, 3, 2, 1, 0.5, 0.25], 0.3, 0.7, 2.0, -1.0, 2.0, 0)
    yield ('linear grid', True, [-1.0, 0.5, 2.0], [1, 2, 3, 2, 1, 0.5, 0.25], 0.3, 0.7, 2.0, 3.0, -0.5, 0)
    # a root cut inside a narrow piece 30 standard deviations from the mean:
    # the bound must cover the base's rounding at the cut
    yield ('histogram', False, [-4.969488392507921, -4.851124999120202], [0.38297616740675366],
           -60.98333210382985, 3.506764554003431, -1.5540401679332396, -7.678248038321968, 1.0, 0)
    # random densities of the campaign's kinds, a few of each
    rng = random.Random(20261221)
    for i in range(24):
        shape, grid = camp.KINDS[i % 4]
        pieces, limits, values = camp.draw_density(rng, shape, grid)
        if pieces > 200:
            continue
        mean, C = camp.draw_normal(rng, limits, grid)
        yield (shape, grid, limits, values, mean, C, 0.0, 1.0, 0.0, i % 2)


def main():
    print('# reference values of the exact soft-data integrals: see tools/softexact_table.py')
    for kind, grid, limits, values, mean, C, As, bs, p, what in cases():
        shape = 'linear' if kind.startswith('linear') else 'histogram'
        head = camp.line(shape, grid, limits, values, mean, C, As, bs, p, what)
        if what == 0:
            v, mag = ref.moment(shape, grid, limits, values, mean, C, As, bs, p)
            kappa = mag / abs(v) if v != 0 else mp.mpf('1e308')
            tail = '%r %r' % (float(v), float(kappa))
        else:
            m0, mu, var = ref.posterior(shape, grid, limits, values, mean, C)
            tail = '%r %r %r' % (float(m0), float(mu), float(var))
        print(head + ' | ' + tail)


if __name__ == '__main__':
    main()
