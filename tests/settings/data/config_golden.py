#!/usr/bin/env python3
"""The configuration file that Save writes from a freshly shown initial-settings page.

The keys, their kinds and their Default values are typed here from the key tables of the
file's description, block by block in the file's write order; the C++ key table is not read.
Where a table's Default column says "not set", the control keeps the state the page was built
with, noted beside the key. Run from this folder:

    python3 config_golden.py > default_morvane.ini
"""
import sys

# (key, kind, default) in write order; None: a value given below.
BLOCKS = [
    [
        ('FilterType', 'integer', '2'),
        ('FilterClass', 'integer', '0'),
        ('RadHz', 'integer', '0'),
        ('PassBand', 'integer', '0'),
        ('StopBand', 'integer', '0'),
        ('Order', 'text', '3'),
        ('Ntaps', 'text', '200'),
        ('Nataps', 'text', '20'),
        ('OrderHi', 'text', '3'),
        ('F1val', 'text', '1'),
        ('F2val', 'text', '1'),
        ('F3val', 'text', '1.1'),
        ('F4val', 'text', None),
        ('BWdval', 'text', '2'),
        ('Dcen1val', 'text', '.5'),
        ('Dcen2val', 'text', '2'),
        ('Dbw1val', 'text', '.5'),
        ('Dbw2val', 'text', '2'),
        ('AlpCos', 'text', '0.5'),
        ('Ripple', 'text', '1'),
        ('RipRat', 'text', '15'),
        ('Equal', 'integer', '0'),
        ('Nequ', 'text', '2'),
        ('Equw', 'integer', '1'),
        ('Equdb', 'text', '3.010'),
        ('DipType', 'integer', '0'),
        ('StandardCut', 'integer', '1'),
        ('CutOffAtten', 'text', '3.010'),
        ('MinFreq', 'text', '0.1'),
        ('MaxFreq', 'text', '10'),
        ('MinTime', 'text', '0'),
        ('MaxTime', 'text', '10'),
        ('AnalogorDigital', 'integer', '0'),
        ('EvenOrder', 'integer', '0'),
        ('Asymmetric', 'integer', '0'),
        ('SetSource', 'integer', '0'),
        ('SourceCmp', 'integer', '0'),
    ],
    [
        ('basedef', 'integer', '1'),
        ('logdef', 'integer', '1'),
        ('magdef', 'integer', '1'),
        ('phasedef', 'integer', '1'),
        ('delaydef', 'integer', '1'),
        ('dBdef', 'integer', '1'),
        ('degdef', 'integer', '1'),
        ('magrdef', 'integer', '1'),
        ('phaserdef', 'integer', '1'),
        ('delayrdef', 'integer', '0'),
        ('dBrdef', 'integer', '1'),
        ('degrdef', 'integer', '1'),
        ('magzdef', 'integer', '1'),
        ('phasezdef', 'integer', '1'),
        ('delayzdef', 'integer', '0'),
        ('dBzdef', 'integer', '0'),
        ('degzdef', 'integer', '1'),
        ('stepdef', 'integer', '1'),
        ('rampdef', 'integer', '1'),
        ('impulsedef', 'integer', '1'),
        ('sigdigdef', 'integer', '4'),
        ('zoomdef', 'integer', '0'),
        ('baldef', 'integer', '0'),
        ('bal2def', 'integer', '0'),
        ('compdef', 'integer', '1'),
        ('ZeroFormat', 'integer', '0'),
        ('IndCompdef', 'integer', '1'),
        ('Stand', 'integer', '1'),
        ('Casc', 'integer', '0'),
        ('Paral', 'integer', '0'),
        ('gzlclqtype', 'integer', '0'),
        ('gzlclrange', 'text', '1'),
        ('gzlclranged', 'text', '1'),
        ('Dispqdef', 'integer', '1'),
        ('Disprdef', 'integer', '0'),
        ('CursEn', 'integer', None),
        ('CusDef', 'integer', '1'),
        ('CusType', 'integer', '0'),
        ('iwidth', 'text', '660'),
        ('iheight', 'text', '462'),
        ('ifreqp', 'text', '500'),
        ('itimep', 'text', '300'),
        ('linstop', 'integer', '0'),
        ('besequi', 'integer', '0'),
        ('delequi', 'integer', '1'),
        ('deltime', 'integer', '0'),
        ('gausTrans', 'integer', '0'),
        ('ndel', 'text', '2'),
        ('ndel2', 'text', '2'),
        ('equirip', 'integer', '0'),
        ('equirip2', 'integer', '0'),
        ('cosalpha', 'integer', '1'),
        ('rootraise', 'integer', '0'),
        ('datatrans', 'integer', '0'),
        ('datatrans2', 'integer', '0'),
        ('datatrans3', 'integer', '0'),
        ('DataRate', 'text', '10'),
        ('interp', 'integer', '1'),
    ],
    [
        ('DigType', 'integer', '0'),
        ('FIRType', 'integer', '0'),
        ('Prewarp', 'integer', '1'),
        ('Invarmod', 'integer', '0'),
        ('FIRtaps', 'text', '200'),
        ('Sync', 'integer', '0'),
        ('Syncor', 'integer', '0'),
        ('IIRFIR', 'integer', '0'),
        ('FIRopt', 'integer', '0'),
        ('SampFreq', 'text', '10'),
    ],
    [
        ('Lqdef', 'text', 'Inf'),
        ('Cqdef', 'text', 'Inf'),
        ('GenResis', 'text', '1'),
        ('LoadResis', 'text', '1'),
        ('GenBias', 'integer', '0'),
        ('Voltage', 'integer', '1'),
        ('Current', 'integer', '0'),
        ('Qcomp', 'integer', '0'),
        ('Fshunt', 'integer', '1'),
        ('Fseries', 'integer', '1'),
        ('MinInd', 'integer', '0'),
        ('ZigZag', 'integer', '0'),
        ('ZigRes', 'integer', '0'),
        ('Zquen', 'integer', '0'),
        ('ComplexCir', 'integer', '0'),
        ('ZdefCirRS', 'integer', '1'),
        ('XdefCirRS', 'integer', '0'),
        ('ZCirRScomp', 'integer', '0'),
        ('ZorCirRS', 'text', '2'),
        ('ZdefCirRL', 'integer', '1'),
        ('XdefCirRL', 'integer', '0'),
        ('ZCirRLcomp', 'integer', '0'),
        ('ZorCirRL', 'text', '2'),
        ('ZtuneCir', 'integer', '1'),
        ('ZgridCirRS', 'text', None),
        ('ZgridCirRL', 'text', None),
    ],
    [
        ('ActType', 'integer', '0'),
        ('Orout', 'text', '0'),
        ('Orin', 'text', 'Inf'),
        ('Ocin', 'text', '0'),
        ('Ogain', 'text', 'Inf'),
        ('Obw', 'text', 'Inf'),
        ('Oslew', 'text', 'Inf'),
        ('Oclip', 'text', 'Inf'),
        ('Oreal', 'integer', '1'),
        ('Again', 'text', '1'),
        ('Arcon', 'text', '10K'),
        ('Acomp', 'text', '5'),
        ('Afingain', 'integer', '1'),
        ('PosPart', 'integer', '0'),
        ('Tcaps', 'integer', '1'),
        ('BTalt', 'integer', '0'),
        ('NTeven', 'integer', '0'),
        ('Anofirst', 'integer', '1'),
        ('Anosecond', 'integer', '1'),
        ('hiloapprox', 'integer', '0'),
        ('hilostages', 'integer', '0'),
        ('Acompyes', 'integer', '0'),
    ],
    [
        ('SWrout', 'text', '0'),
        ('SWrin', 'text', 'Inf'),
        ('SWcin', 'text', '0'),
        ('SWgain', 'text', 'Inf'),
        ('SWslew', 'text', 'Inf'),
        ('SWclip', 'text', 'Inf'),
        ('SWreal', 'integer', '1'),
        ('SwitchType', 'integer', '0'),
        ('SwDigital', 'integer', '0'),
        ('Sgain', 'text', '1'),
        ('Sccon', 'text', '1 pF'),
        ('Srate', 'text', '10'),
        ('Sfingain', 'integer', '1'),
        ('Snofirst', 'integer', '0'),
        ('Shilostages', 'integer', '0'),
        ('Lanalog', 'integer', '0'),
        ('SwAlias', 'integer', '1'),
        ('SwFIRopt', 'integer', '0'),
        ('SwFIRType', 'integer', '0'),
        ('SwFir', 'integer', '0'),
    ],
    [
        ('ETcomb', 'integer', '0'),
        ('ETsegs', 'integer', '0'),
        ('ETtheta', 'integer', '0'),
        ('Tseries', 'integer', '1'),
        ('Tshunt', 'integer', '1'),
        ('ETSo', 'text', '0'),
        ('ETVo', 'text', '1'),
        ('ETRg', 'text', '1'),
        ('ETRl', 'text', '1'),
        ('ETnull', 'text', '5'),
        ('DTnull', 'text', '5'),
        ('ETSo', 'text', '0'),
        ('ETunits', 'integer', '0'),
        ('ETvolt', 'integer', '1'),
        ('ETcur', 'integer', '0'),
        ('ETlq', 'text', 'Inf'),
        ('ETcq', 'text', 'Inf'),
        ('ETls', 'text', '0'),
        ('ETcs', 'text', '0'),
        ('ETlp', 'text', 'Inf'),
        ('ETcp', 'text', 'Inf'),
        ('Tquen', 'integer', '0'),
        ('ETRo', 'text', '0'),
        ('ETGo', 'text', '0'),
        ('ETstripthick', 'text', '2.54 uM'),
        ('ETdielheight', 'text', '1.27 mM'),
        ('ETphystype', 'integer', '0'),
        ('ETtxparsel', 'integer', '0'),
    ],
    [
        ('MagOrder', 'text', '3'),
        ('MaxQ', 'text', '2.0'),
        ('MinQ', 'text', '0.25'),
        ('MagZ', 'text', '0'),
        ('Zeromin', 'text', '1.0'),
        ('Zeromax', 'text', '10.0'),
        ('MagTrZ', 'integer', '0'),
        ('Custom', 'integer', '0'),
        ('MagGrid0', 'text', None),
        ('MagGrid1', 'text', None),
    ],
    [
        ('ComplexTrn', 'integer', '0'),
        ('ZdefTrnRS', 'integer', '1'),
        ('XdefTrnRS', 'integer', '0'),
        ('ZTrnRScomp', 'integer', '0'),
        ('ZorTrnRS', 'text', '2'),
        ('ZdefTrnRL', 'integer', '1'),
        ('XdefTrnRL', 'integer', '0'),
        ('ZTrnRLcomp', 'integer', '0'),
        ('ZorTrnRL', 'text', '2'),
        ('ZtuneTrn', 'integer', '1'),
        ('ZgridTrnRS', 'text', None),
        ('ZgridTrnRL', 'text', None),
    ],
    [
        ('allrts', 'integer', '0'),
    ],
]

# Defaults that the tables give in words.
NOT_SET = {
    "F4val": "5",        # the edit keeps its text, "5" when the page is built
    "CursEn": "1",       # the box keeps its state, checked when the page is built
    "iwidth": "660 ",    # 600 * 11 / 10, formatted with five digits: the number and a blank
    "iheight": "462 ",   # 420 * 11 / 10, the same way
    "DTnull": "5",       # the text of ETnull a second time
}

MAG_ROWS = [("0.1", "-.1"), ("1.0", "-3"), ("10.0", "-60")]
TERM_ROWS = [("0.100", "1.000", "0.000"), ("1.000", "1.000", "0.000"), ("10.00", "1.000", "0.000")]
# Termination tables and their column counts (the line source table has two more, empty).
TERM_COLUMNS = {"ZgridCirRS": 3, "ZgridCirRL": 3, "ZgridTrnRS": 5, "ZgridTrnRL": 3}


def lines():
    yield "Morvane=10.0"
    for block in BLOCKS:
        for key, kind, default in block:
            if key == "MagGrid1":
                continue
            if key == "MagGrid0":
                for n, (f, a) in enumerate(MAG_ROWS, start=1):
                    yield "MagGrid0[%d]=%s" % (n, f)
                    yield "MagGrid1[%d]=%s" % (n, a)
                continue
            if key in TERM_COLUMNS:
                for r, row in enumerate(TERM_ROWS, start=1):
                    cells = list(row) + [""] * (TERM_COLUMNS[key] - len(row))
                    for c, cell in enumerate(cells):
                        yield "%s[%d]=%s" % (key, r * 100000 + c, cell)
                continue
            value = NOT_SET.get(key, default)
            if key == "IndCompdef":
                value = "1"  # always written as 1
            if value is None:
                raise SystemExit("no default for " + key)
            yield "%s=%s" % (key, value)


if __name__ == "__main__":
    for line in lines():
        sys.stdout.write(line + "\n")
