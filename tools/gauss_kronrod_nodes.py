# Gauss-Legendre 10 / Kronrod 21 nodes and weights on [-1, 1] by 50-digit arithmetic.
import mpmath as mp
mp.mp.dps = 60
n = 10
P = lambda x: mp.legendre(n, x)
# Stieltjes polynomial E11 = x^11 + c9 x^9 + ... + c1 x, orthogonal to P10 * x^k (k odd < 11)
def integ(f):
    return mp.quad(f, [-1, 0, 1])
ks = [1, 3, 5, 7, 9]
pows = [9, 7, 5, 3, 1]
A = mp.matrix(5, 5); b = mp.matrix(5, 1)
for i, k in enumerate(ks):
    for j, pw in enumerate(pows):
        A[i, j] = integ(lambda x: P(x) * x**(k + pw))
    b[i] = -integ(lambda x: P(x) * x**(k + 11))
c = mp.lu_solve(A, b)
coeffs = [1] + [0]*0
poly = [mp.mpf(1)]  # descending degree 11..0
full = [mp.mpf(0)] * 12
full[0] = mp.mpf(1)
for j, pw in enumerate(pows):
    full[11 - pw] = c[j]
kr = sorted([mp.re(r) for r in mp.polyroots(full, maxsteps=200, extraprec=200)])
gl = sorted([mp.findroot(P, mp.cos(mp.pi * (i + 0.75) / (n + 0.5)), solver="newton") for i in range(n)])
print([mp.nstr(x,8) for x in gl]); print([mp.nstr(x,8) for x in kr])
nodes = sorted(gl + kr)
N = len(nodes)
M = mp.matrix(N, N); rhs = mp.matrix(N, 1)
for k in range(N):
    for i in range(N):
        M[k, i] = nodes[i]**k
    rhs[k] = mp.mpf(2) / (k + 1) if k % 2 == 0 else 0
wk = mp.lu_solve(M, rhs)
wg = [2 / ((1 - x**2) * mp.diff(P, x)**2) for x in gl]
# check degree 31 exactness
for k in (30, 31, 32):
    s = sum(wk[i] * nodes[i]**k for i in range(N)); ex = mp.mpf(2)/(k+1) if k % 2 == 0 else 0
    print('deg', k, mp.nstr(s - ex, 5))
print('nodes (x >= 0), kronrod weight, gauss weight (0 if not a Gauss node)')
for i in range(N):
    x = nodes[i]
    if x < -mp.mpf('1e-40'): continue
    g = 0
    for j, y in enumerate(gl):
        if abs(y - x) < mp.mpf('1e-30'): g = wg[j]
    print('{%s, %s, %s},' % (mp.nstr(x, 21), mp.nstr(wk[i], 21), mp.nstr(g, 21)))
