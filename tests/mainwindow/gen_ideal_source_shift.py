#!/usr/bin/env python3
"""Why an even-order Chebyshev II or Hourglass ladder from an ideal source needs a negative element.

From an ideal voltage source into RL, H = N / D with N even (its zeros on the axis).
Dividing by the odd part Do of D, H = (N/Do) / (De/Do + 1): the ladder seen from the load
(source shorted) has y22 = De/Do, whose pole at infinity is a shunt capacitor at the load;
dividing by De instead gives z22 = De/Do, a series coil there. Both ladders (capacitor
first, coil first) thus take the same normalised values, and one expansion answers for
both. The ladder synthesis takes a finite zero at every step while one is left, from the
load end, by zero shifting: it removes from the pole at infinity the part X(wz)/wz,
X(w) = Im(F)(jw) of the function F in hand, which leaves the rest with a zero at wz, and
then the pole pair at +-j wz of the reciprocal, residue K, as an arm of reactances 1/K and
K/wz^2; with the zeros used up, the rest is a continued fraction of plain elements.

Every order of the zeros is followed (depth first, an order dropped at its first value
that is not positive): "forced" when no order gives a ladder of positive elements, with
the count of orders so ended; "positive" when one does. The designs are low passes of
even orders 4 to 20 of both types with "Even Order Mod", as the realisation tests enter
them (1000 rad/s, RL 50, their stop band and ripple entries), their working functions as
the program forms them (20 digits, highest power first). The first table row keeps the order-4 Chebyshev II's load-end
element of each ladder (farads for the shunt capacitor, henries for the coil).

    python3 gen_ideal_source_shift.py > data/ideal_source_shift.txt
"""

import mpmath as mp

mp.mp.dps = 40
RL = mp.mpf(50)
W0 = mp.mpf(1000)

FUNCTIONS = {
    (4, 4): (
        ["582753.89124759530165", "-0", "1582753891247.59530187"],
        ["1", "2801.15684814147487014", "3923239.84394494085359",
         "3251820148.8672937511", "1582753891247.59530187"]),
    (4, 6): (
        ["182488.173593137412283", "-0", "1327074859875.30579317",
         "0", "2144586686282168381.25"],
        ["1", "4190.07720497944924398", "8778373.49184419675839",
         "11730061064.9783033887", "10636591866976.7927666", "6319029392105605.28857",
         "2144586686282168381.25"]),
    (4, 8): (
        ["46008.0821912697251896", "-0", "628203789697.270391583",
         "0", "2438371697979464876.25", "0",
         "2.85617599047346421026e+24"],
        ["1", "5581.67760043682782412", "15577562.4176091120808",
         "28294882367.7182183564", "36603744053447.2713394", "34701024775236048.7969",
         "23821911542470149788", "1.10521629643402353183e+22", "2.85617599047346421026e+24"]),
    (4, 12): (
        ["2135.71063120963864579", "-0", "68110391549.7632230595",
         "0", "705379540151246258.25", "0",
         "3.18807984064315321562e+24", "0", "6.5408016755412944642e+30",
         "0", "4.99212669413083392324e+36"],
        ["1", "8366.81266535342493107", "35001777.0885592413033",
         "96603339957.1863208935", "195699850871263.72699", "306560557115819306.781",
         "381194986420122924768", "3.80032609347637239054e+23", "3.02721434189408885254e+26",
         "1.89114178378289206764e+29", "8.88545458350925375132e+31", "2.86677742251731773883e+34",
         "4.99212669413083392324e+36"]),
    (4, 16): (
        ["79.4827075620233903588", "-0", "4564204170.90551194176",
         "0", "88646180208914820.5234", "0",
         "8.16243288216233252291e+23", "0", "4.01948758246423704377e+30",
         "0", "1.08774066923909325848e+37", "0",
         "1.52549853965745962696e+43", "0", "8.66498445717723880898e+48"],
        ["1", "11153.0068057077779304", "62194780.4040820060764",
         "229875178370.483583197", "629704074076459.991455", "1354957117662201662.75",
         "2.36883816378110875674e+21", "3.43371483395400886151e+24", "4.17427417294474019935e+27",
         "4.27611798045792311961e+30", "3.68667059432308960785e+33", "2.65471553190506930091e+36",
         "1.57156200338810918759e+39", "7.43585447781001022024e+41", "2.6737191657971519198e+44",
         "6.60997623307850750279e+46", "8.66498445717723880898e+48"]),
    (4, 20): (
        ["2.61635867875048920474", "-0", "236131071.892365581502",
         "0", "7338495161457217.82373", "0",
         "1.11807373605295230779e+23", "0", "9.63556447631086295549e+29",
         "0", "5.01466027482269149726e+36", "0",
         "1.60753308734792360816e+43", "0", "3.10457958421299328409e+49",
         "0", "3.31257772903052443441e+55", "0",
         "1.49995061013058907535e+61"],
        ["1", "13939.653282302173781", "97156966.8153988834965",
         "449768984819.957183063", "1549885605138976.21082", "4223912580489364271.75",
         "9.44376241361213777818e+21", "1.7736344827737278662e+25", "2.8423364748674294062e+28",
         "3.9265609119441569906e+31", "4.70461995628039823566e+34", "4.90204758421345128623e+37",
         "4.4397453118561525898e+40", "3.48189356973536801051e+43", "2.34647715054148569386e+46",
         "1.34160839519534755018e+49", "6.37828671457761553802e+51", "2.44170046825466843907e+54",
         "7.12704775573262013362e+56", "1.42781996981864317386e+59", "1.49995061013058907535e+61"]),
    (5, 4): (
        ["354097.902922285053705", "-0", "1000000000000.00000018"],
        ["1", "2262.45247584573270583", "2913443.50565252791989",
         "2262452475.8457327059", "1000000000000.00000018"]),
    (5, 6): (
        ["86454.7945836853625607", "-0", "619294095324.236259043",
         "0", "1000000000000000000.88"],
        ["1", "3277.40907629980685645", "5989999.22203041285866",
         "7215483149.30002533784", "5989999222030.41286039", "3277409076299806.85791",
         "1000000000000000000.88"]),
    (5, 8): (
        ["17357.0396896817761423", "-0", "227870764424.99059397",
         "0", "864833843889669736.812", "0",
         "1.00000000000000000033e+24"],
        ["1", "4318.63374458804111899", "10190132.5538369327214",
         "16252024362.3662922466", "18869130283405.2837124", "16252024362366292.249",
         "10190132553836932723", "4.31863374458804111923e+21", "1.00000000000000000033e+24"]),
    (5, 12): (
        ["517.405540176617828263", "-0", "15500660845.9012888139",
         "0", "153384267051885728.281", "0",
         "6.69800131016727710138e+23", "0", "1.33805086964792647726e+30",
         "0", "1.00000000000000000156e+36"],
        ["1", "6424.30242315506340178", "21973881.6817259361214",
         "51426833112.3962600566", "90520780827666.7775345", "125313365982213165.539",
         "139367234008759119248", "1.25313365982213165572e+23", "9.05207808276667775593e+25",
         "5.14268331123962600918e+28", "2.197388168172593614e+31", "6.42430242315506340835e+33",
         "1.00000000000000000156e+36"]),
    (5, 16): (
        ["12.4172678712198155246", "-0", "662192768.110947425826",
         "0", "12131352744627413.4004", "0",
         "1.06544167405456239837e+23", "0", "5.04584657568413979512e+29",
         "0", "1.32158461929621283026e+36", "0",
         "1.80280265641030395735e+42", "0", "1.00000000000000000185e+48"],
        ["1", "8541.03693466885305607", "38277458.6160990627723",
         "117429480839.440605909", "273334247343415.748474", "508648948516952561.812",
         "779577741051989706368", "1.00116474562790204716e+24", "1.08719642147535529283e+27",
         "1.00116474562790204734e+30", "7.79577741051989706679e+32", "5.08648948516952562078e+35",
         "2.73334247343415748598e+38", "1.17429480839440606003e+41", "3.82774586160990628073e+43",
         "8.54103693466885306894e+45", "1.00000000000000000185e+48"]),
    (5, 20): (
        ["0.263434245032050886725", "-0", "21932836.9761793197977",
         "0", "637697087585247.513733", "0",
         "9.18651277152868836915e+21", "0", "7.54769619207288952336e+28",
         "0", "3.76953171157544952858e+35", "0",
         "1.16580179245966276481e+42", "0", "2.18165845954950171182e+48",
         "0", "2.26387546090123635141e+54", "0",
         "1.00000000000000000906e+60"],
        ["1", "10662.4797032047984571", "59108112.1715283798148",
         "223907282815.295724899", "645266620687621.4599", "1496151877173644540.75",
         "2.88553768083627853286e+21", "4.72772823662904841889e+24", "6.670813061485129926e+27",
         "8.17575249359518088935e+30", "8.7449554990280386811e+33", "8.17575249359518089423e+36",
         "6.67081306148512993451e+39", "4.72772823662904842857e+42", "2.88553768083627854088e+45",
         "1.49615187717364454584e+48", "6.45266620687621462704e+50", "2.23907282815295726091e+53",
         "5.91081121715283801964e+55", "1.06624797032047985368e+58", "1.00000000000000000906e+60"]),
}


def value(ascending, s):
    v = mp.mpc(0)
    for c in reversed(ascending):
        v = v * s + c
    return v


def trim(p):
    while len(p) > 1 and p[-1] == 0:
        p = p[:-1]
    return p


def minus(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) - (b[i] if i < len(b) else 0) for i in range(n)]


def times_s(p, c):
    return [mp.mpf(0)] + [c * x for x in p]


def over_quadratic(p, w2):
    """p / (s^2 + w2), ascending: the quotient (the division is exact by construction)."""
    p = list(p)
    q = [mp.mpf(0)] * (len(p) - 2)
    for k in range(len(p) - 1, 1, -1):
        q[k - 2] = p[k]
        p[k - 2] -= w2 * p[k]
    return trim(q)


def normalised(key):
    """N and D ascending, s scaled to W0 = 1, D monic."""
    num, den = ([mp.mpf(x) for x in reversed(c)] for c in FUNCTIONS[key])
    num = [c * W0 ** k for k, c in enumerate(num)]
    den = [c * W0 ** k for k, c in enumerate(den)]
    return [c / den[-1] for c in num], [c / den[-1] for c in den]


def zero_frequencies(num):
    roots = mp.polyroots(list(reversed(trim(num))), maxsteps=200, extraprec=200)
    return sorted(abs(mp.im(r)) for r in roots if mp.im(r) > 0)


def plain_values(P, Q):
    """The continued fraction of P/Q (a pole at infinity each step), or None if it is not one."""
    values = []
    while any(x != 0 for x in Q):
        if len(P) != len(Q) + 1:
            return None
        c = P[-1] / Q[-1]
        values.append(c)
        scale = max(abs(x) for x in P)
        rest = [x if abs(x) > mp.mpf(10) ** -30 * scale else mp.mpf(0) for x in minus(P, times_s(Q, c))]
        P, Q = Q, trim(rest)
    return values


def search(key):
    """(zero count, orders ended, a positive ladder's values or None)."""
    num, den = normalised(key)
    even = trim([c if k % 2 == 0 else mp.mpf(0) for k, c in enumerate(den)])
    odd = trim([c if k % 2 == 1 else mp.mpf(0) for k, c in enumerate(den)])
    zeros = zero_frequencies(num)
    ended = [0]
    found = []

    def follow(P, Q, left, values):
        if found:
            return
        if not left:
            ended[0] += 1
            rest = plain_values(P, Q)
            if rest is not None and all(v > 0 for v in values + rest):
                found.append(values + rest)
            return
        for w in left:
            s = mp.mpc(0, w)
            shift = mp.im(value(P, s) / value(Q, s)) / w
            R = over_quadratic(minus(P, times_s(Q, shift)), w * w)
            K = mp.re(value(Q, s) / (s * value(R, s)))
            if not (shift > 0 and K > 0):
                ended[0] += 1
                continue
            T = over_quadratic(minus(Q, times_s(R, K)), w * w)
            follow(R, T, [x for x in left if x != w], values + [shift, 1 / K, K / (w * w)])

    follow(even, odd, zeros, [])
    return len(zeros), ended[0], found[0] if found else None


def main():
    num, den = normalised((4, 4))
    wz = zero_frequencies(num)[0]
    even = trim([c if k % 2 == 0 else mp.mpf(0) for k, c in enumerate(den)])
    odd = trim([c if k % 2 == 1 else mp.mpf(0) for k, c in enumerate(den)])
    x = mp.im(value(even, 1j * wz) / value(odd, 1j * wz))
    shift = x / wz  # normalised to RL = 1 and W0 = 1
    print("# wz (rad/s), X(wz), the load-end shunt capacitor (F), the load-end series coil (H)")
    print(mp.nstr(wz * W0, 20), mp.nstr(x, 20), mp.nstr(shift / (RL * W0), 20), mp.nstr(shift * RL / W0, 20))
    print("# type order zero-pairs orders-ended forced|positive")
    for key in sorted(FUNCTIONS):
        count, ended, ladder = search(key)
        print(key[0], key[1], count, ended, "forced" if ladder is None else "positive")


if __name__ == "__main__":
    main()
