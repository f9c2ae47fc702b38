# The modelled non-inverting follower of the nodal fixtures (R4 a zero resistor: K = 1e7)
# solved from its four node equations at 40 digits; responseat_test.cpp holds the value at
# 1e6 rad/s (FollowerShortKeepsItsDigitsInDouble).
from mpmath import mp, mpf, mpc, matrix, lu_solve, pi
mp.dps = 40
R1=mpf('6056.83'); C2=mpf('6.56077e-08'); rcon=mpf(1000); K=mpf('1e10')/rcon
gbw=mpf('1e6'); bw=mpf(10); rin=mpf('1e6'); cin=mpf('1e-12'); rout=mpf(100)
def H(w):
    s=mpc(0,w)
    Y1=1/R1; Y2=s*C2; Y3=0; Y4=K; Y11=s*cin+1/rin; Y12=1/rout; L=0
    G=gbw; P=mpc(-bw,-w/(2*pi))
    M=matrix([[-(Y1+Y2+Y11),Y11,0,0],[Y11,-(Y3+Y4+Y11),0,Y4],[G,-G,P,0],[0,Y4,Y12,-(Y4+Y12+L)]])
    b=matrix([-Y1,0,0,0])
    x=lu_solve(M,b)
    return x[3]
for w in [1e2*10**(4*i/24) for i in range(25)]:
    print(w, mp.nstr(H(mpf(w)),25))
