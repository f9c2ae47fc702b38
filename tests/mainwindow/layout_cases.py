#!/usr/bin/python3
"""Writes data/layout_cases.txt: the main window's shown controls, captions, item lists and
derived codes after the mode and layout refresh, for a product of designs.

The model below is written from the description of the refresh and its layout rules, step by
step and rule by rule, with nothing taken from the program. A case starts from a neutral
design (passive Butterworth low pass of order 3) that carries the case's stop-band entry,
refreshed three times; then the case's settings are made and the window is refreshed four
times. The table holds the fourth result; the script checks that a fifth run would change
nothing, so that the table is the settled layout.

Run: /usr/bin/python3 tests/mainwindow/layout_cases.py
"""

import itertools
import os

FILTER_TYPES = ["Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II",
                "Hourglass", "Elliptic", "Custom", "Raised Cos", "Matched", "Delay"]
SIX = ["Low Pass", "High Pass", "Diplexer 1", "Band Pass", "Band Stop", "Diplexer 2"]
FOUR = ["Low Pass", "High Pass", "Band Pass", "Band Stop"]
CLASS_OF_TEXT = {"Low Pass": "LP", "High Pass": "HP", "Band Pass": "BP", "Band Stop": "BS",
                 "Diplexer 1": "D1", "Diplexer 2": "D2"}
TEXT_OF_CLASS = {v: k for k, v in CLASS_OF_TEXT.items()}
DIGITAL = ["Bilinear", "Matched Z", "FIR Approx", "Impulse Invariant", "Step Invariant"]
ACT_TYPE = ["Thomas 1", "Thomas 2", "Akerberg", "Pos SAB", "Neg SAB", "Leap Frog", "Parallel",
            "GIC", "--------------"]
DASHES = "--------------"

# The controls whose visibility the table records, in the order of the bit mask.
RULED = """
Asymmetric SetSource SourceCmp OrderHi OrderHitxt
Zplane EvenOrder EvenPass EvenStop TBoxother TBoxlossy Equal Nequ Nequtxt Equw Equdb Equdbtxt
Equdbtxt2 LinStop GausTrans BesEqui DelTime Deltxt1 DelEqui Ndel Ndel2 Equirip2 Equirip Ndeltxt
NTeven Orout Orouttxt Orin Orintxt Ocin Ocintxt Ogain Ogaintxt Obw Obwtxt Oslew Oclip Oslewtxt
Ocliptxt BTalt Acompyes Acomp Acomptxt HiLoStages HiLoApprox SHiLoStages Tcaps PosPart
SwDigital SwAlias SwFIRType SwFIRopt SwFir MinCap Sgain Sgaintxt SWcin SWcintxt SWgain SWgaintxt
Zquen ETcur ETvolt Ttransfer Ttime Tfreq Tshunt Tseries Trefl Tquen
Parts1But Parts2But Parts3But
FIRopt FilType HiLoPass Custom
CosAlpha DataTrans DataTrans2 RootRaise DataTrans3 Anosecond Anofirst F2 F2txt F3 F4 F3txt
BWcorners Ripple RipRat Rippletxt Zeros StopBand StandardCut CutOffAtten CutOffAttentxt
ReflS sdomain FreqS TimeS Alias FIRtaps FIRtapstxt Afingain Again Arcon Againtxt Arcontxt BWd
BWdtxt Dbw1 Dbw2 Dcen1 Dcen2 Dbw1txt Dbw2txt DipType
Syncor Qcomp Fshunt Fseries Voltage Current MinInd ZigZag ZigRes ComplexCir ComplexTrn
CirCompSrc CirCompLoad GenResistor LoadResistor GenResistortxt LoadResistortxt TrnCompSrc
TrnCompLoad ETRg ETRl Trgtxt Trltxt
CustomBox FilAttBox MagBox AlpCos AlpCostxt
FilImp TSY_Height TSY_Thick DigBox Active Passive Switch Trans IIRFIR Digital FIRType
Ntaps Order Nataps ETnull ETSo DTnull
""".split()

# Labels and boxes whose caption the table records while they are shown.
CAPTIONED = ["Rippletxt", "F3txt", "Zeros", "F1txt", "F2txt", "Dbw1txt", "Dbw2txt",
             "Ordertxt", "BWdtxt", "PosPart"]


class Window:
    """The controls the refresh reads and writes, as the description names them."""

    def __init__(self):
        self.vis = {name: True for name in RULED}
        self.vis["FIRType"] = False
        self.vis["Invarmod"] = False
        self.vis["GroupBox1"] = True
        self.vis["Zbox"] = False
        self.checked = {
            "Asymmetric": False, "EvenOrder": False, "EvenPass": True, "EvenStop": True,
            "Equal": False, "Equw": True, "BesEqui": False, "DelEqui": True, "StandardCut": True,
            "ZigZag": False, "Oideal": True, "SWideal": True, "Acompyes": False, "BTalt": False,
            "HiLoStages": False, "HiLoApprox": False, "Tcaps": True, "MinCap": False,
            "SwFir": False, "Invarmod": False, "SyncDroop": False, "ComplexCir": False,
            "ComplexTrn": False, "GenBias": False, "ETtheta": False, "ETsegs": False,
            "Alias": True, "SwAlias": True, "MagTrZ": False, "Current": False, "Voltage": True,
            "ETcur": False, "ETvolt": True, "SourceCmp": False, "Anosecond": True,
        }
        self.item = {"FilImp": 0, "FilType": 2, "CusDef": 0, "Custom": 0, "IIRFIR": 0,
                     "Digital": 0, "SwDigital": 0, "FIRType": 0, "SwFIRType": 0, "FIRopt": 0,
                     "SwFIRopt": 0, "ActType": 0, "SwitchType": 0, "GausTrans": 0,
                     "Equirip": 0, "Equirip2": 0, "BWcorners": 0, "DipType": 0, "PhysType": 0,
                     "StopBand": 0, "HiLoPass": 0, "RadHz": 0}
        self.items = {"HiLoPass": list(SIX), "StopBand": ["Ratio", "Freq", "Atten (dB)"],
                      "CusDef": ["Proto S", "Act S", "Act Z"], "ActType": list(ACT_TYPE),
                      "FilType": list(FILTER_TYPES),
                      "DipType": ["LO/HI/MID", "BP 1", "BP 2"]}
        self.enabled = {"Equal": True, "ETsegs": True, "HiLoPass": True}
        self.caption = {"Rippletxt": "Pass Band Ripple (dB)", "F3txt": "Stop Band Ratio",
                        "Zeros": "Add Stop Band Zeros", "F1txt": "Pass Band Freq",
                        "F2txt": "Pass Band Width", "Dbw1txt": "Band Width 1",
                        "Dbw2txt": "Band Width 2", "Ordertxt": "Order",
                        "BWdtxt": "Band Stop Width", "PosPart": "Equal Caps Gain"}
        self.text = {"Order": "3", "OrderHi": "3", "Ntaps": "200", "Nataps": "20",
                     "FIRtaps": "200"}
        # Design values: those the refresh derives, and those it only reads.
        self.d = {"mode": None, "fir": False, "firType": -1, "impl": 0, "type": 2, "order": 3,
                  "orderHi": 0, "digitalTransform": 0, "cls": "LP", "zeros": 0, "Rs": 1.0,
                  "RL": 1.0, "lineRs": 1.0, "lineRL": 1.0, "Lq": 0.0, "Cq": 0.0,
                  "evenMod": False, "byAtten": False, "byFreq": False, "byRatio": True}

    def on(self, name):
        return self.checked[name] and self.vis[name]

    def sel_text(self, group):
        i = self.item[group]
        items = self.items.get(group)
        return items[i] if items is not None and 0 <= i < len(items) else ""


def lead_int(text):
    """The leading decimal integer of an order edit: blanks, a sign, digits; 0 with none."""
    s = text.lstrip(" ")
    sign = 1
    if s[:1] in "+-" and s[:1] != "":
        sign = -1 if s[0] == "-" else 1
        s = s[1:]
    digits = ""
    for ch in s:
        if not ch.isdigit():
            break
        digits += ch
    return sign * int(digits) if digits else 0


def refresh(w):
    d = w.d
    show = w.vis.__setitem__
    shown = w.vis.__getitem__
    on = w.on
    item = w.item.__getitem__

    # Implementation mode by the entry's text.
    show("FilImp", True)
    show("TSY_Height", False)
    show("TSY_Thick", False)
    d["mode"] = {"Passive": "passive", "Tx Line": "line", "Active": "active",
                 "Sw Cap": "swcap", "Digital": "digital"}.get(
        ["Passive", "Tx Line", "Active", "Sw Cap", "Digital"][w.item["FilImp"]])
    mode = d["mode"]
    passive, line, active = mode == "passive", mode == "line", mode == "active"
    digital, swcap = mode == "digital", mode == "swcap"

    # FIR, from the previous run's visibilities.
    d["fir"] = (digital and item("IIRFIR") == 1 and shown("IIRFIR")) or \
               (swcap and on("SwFir"))
    fir = d["fir"]

    if active:
        d["impl"] = [0, 1, 6, 2, 3, 7, 4, 5, 8][item("ActType")]
    if swcap:
        d["impl"] = 10 if fir else [10, 11][item("SwitchType")]

    # Class list.
    x = (passive and d["Rs"] != 0) or (line and d["lineRs"] != 0)
    cls = d["cls"]
    if x and len(w.items["HiLoPass"]) == 4:
        w.items["HiLoPass"] = list(SIX)
        w.item["HiLoPass"] = {"LP": 0, "HP": 1, "BP": 3, "BS": 4}[cls]
    elif not x and len(w.items["HiLoPass"]) == 6:
        w.items["HiLoPass"] = list(FOUR)
        w.item["HiLoPass"] = {"LP": 0, "D1": 0, "D2": 0, "HP": 1, "BP": 2, "BS": 3}[cls]
        d["cls"] = CLASS_OF_TEXT[w.sel_text("HiLoPass")]  # the class handler
    for p in ["DigBox", "Active", "Passive", "Switch", "Trans"]:
        show(p, True)

    ft = item("FilType")
    d["type"] = [0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9][ft]
    if ft == 7 and item("CusDef") == 1 and item("Custom") == 1:
        d["type"] = 11
    t = d["type"]
    custom_z = (digital or swcap) and t == 7 and item("CusDef") == 2
    show("IIRFIR", not ((digital and t == 7) or custom_z))

    if digital:
        code = [0, 1, 4, 2, 3][item("Digital")]
        show("Invarmod", not fir and code in (2, 3))
        if on("Invarmod"):
            code += 3
        d["digitalTransform"] = code
    elif swcap:
        d["digitalTransform"] = [0, 1, 2, 3, 5, 6][item("SwDigital")]

    if fir:
        d["firType"] = item("FIRType") if digital else item("SwFIRType")
    else:
        d["firType"] = -1
    ftype = d["firType"]

    show("Digital", not fir and not custom_z)
    show("FIRType", fir and not custom_z)

    if fir and digital:
        show("Ntaps", True), show("Order", False), show("Nataps", False)
        order = lead_int(w.text["Ntaps"])
    elif fir and swcap:
        show("Nataps", True), show("Order", False), show("Ntaps", False)
        order = lead_int(w.text["Nataps"])
    else:
        show("Order", True), show("Ntaps", False), show("Nataps", False)
        order = lead_int(w.text["Order"])
    if fir:
        order -= 1
    d["order"] = order

    asym_on = on("Asymmetric")
    d["orderHi"] = lead_int(w.text["OrderHi"]) if asym_on else 0

    def facts():
        c = d["cls"]
        return dict(t=d["type"], fir=d["fir"], order=d["order"], hi=d["orderHi"],
                    zeros=d["zeros"], impl=d["impl"], LP=c == "LP", HP=c == "HP",
                    BP=c == "BP", BS=c == "BS", D1=c == "D1", D2=c == "D2",
                    dip=c in ("D1", "D2"))

    f = facts()
    odd = lambda n: n % 2 != 0
    even = lambda n: n % 2 == 0
    t, order, hi = f["t"], f["order"], f["hi"]

    # Rule group 1.
    show("Asymmetric", f["BP"] and 2 <= t <= 6 and not fir)
    show("SetSource", asym_on and (passive or line) and (t == 2 or odd(order) or odd(hi)))
    src = d["Rs"] if passive else d["lineRs"]
    show("SourceCmp", ((passive or line) and even(order) and not asym_on and t == 3
                       and not d["evenMod"]) or
         (t == 6 and shown("EvenPass") and not w.checked["EvenPass"] and src != 0))
    show("OrderHi", asym_on)
    show("OrderHitxt", shown("OrderHi"))
    if d["order"] == d["orderHi"] and d["zeros"] == 0:
        d["orderHi"] = 0
    f = facts()
    hi = f["hi"]

    # Rule group 2.
    show("Zplane", not (fir and order >= 200) and
         not (digital and DIGITAL[item("Digital")] == "FIR Approx" and
              lead_int(w.text["FIRtaps"]) >= 201))
    show("EvenOrder", (4 <= t <= 6 or (t == 3 and not on("Asymmetric"))) and not fir and
         even(order) and not f["dip"] and not on("ZigZag"))
    for n in ["EvenPass", "EvenStop"]:
        show(n, shown("EvenOrder") and w.checked["EvenOrder"] and 5 <= t <= 6 and hi == 0)
    for n in ["TBoxother", "TBoxlossy"]:
        show(n, shown("GroupBox1"))
    show("Equal", 2 <= t <= 7 and (f["LP"] or f["BP"]) and not fir)
    show("Nequ", on("Equal")), show("Nequtxt", on("Equal"))
    show("Equw", shown("Nequ"))
    show("Equdb", shown("Equw") and not w.checked["Equw"])
    show("Equdbtxt", shown("Equdb"))
    show("Equdbtxt2", shown("Equdbtxt"))
    show("LinStop", t == 1)
    show("GausTrans", t == 0 and order >= 3 and not fir)
    show("BesEqui", t == 1 and not fir)
    show("DelTime", False), show("Deltxt1", False)
    show("DelEqui", t == 9 and not fir)
    show("Ndel", on("BesEqui") and item("Equirip") == 0)
    show("Ndel2", t == 9 and not fir and item("Equirip2") == 0 and on("DelEqui"))
    show("Equirip2", t == 9 and on("DelEqui") and not fir)
    show("Equirip", t == 1 and on("BesEqui") and not fir)
    show("Ndeltxt", shown("Ndel") or shown("Ndel2"))

    # Leap frog.
    all_pole = t in (0, 1, 10) or (t in (2, 3) and d["zeros"] == 0)
    lf_class = f["LP"] or (f["BP"] and not on("Asymmetric"))
    w.items["ActType"][5] = "Leap Frog" if lf_class and all_pole else DASHES

    # Rule group 3.
    impl = f["impl"]
    zeros = f["zeros"]
    with_zeros = 2 <= t <= 3 and zeros > 0
    show("NTeven", impl == 2 and (with_zeros or 4 <= t <= 8 or f["BS"]))
    for n in ["Orout", "Orouttxt", "Orin", "Orintxt", "Ocin", "Ocintxt", "Ogain", "Ogaintxt",
              "Obw", "Obwtxt", "Oslew", "Oclip", "Oslewtxt", "Ocliptxt"]:
        show(n, not w.checked["Oideal"])
    show("BTalt", impl == 3 and (4 <= t <= 8 or with_zeros) and not on("Acompyes"))
    show("Acompyes", impl in (3, 4) and not on("BTalt"))
    show("Acomp", on("Acompyes")), show("Acomptxt", on("Acompyes"))
    even_mod_box = shown("EvenOrder") and w.checked["EvenOrder"]
    show("HiLoStages", impl != 4 and item("HiLoPass") == 2 and
         (item("FilType") <= 3 or even_mod_box) and
         not (item("FilType") == 7 and item("CusDef") == 1))
    show("HiLoApprox", False)
    show("SHiLoStages", not fir and shown("HiLoStages") and item("SwDigital") not in (2, 3))
    show("Tcaps", impl == 3 and (t == 9 or f["BP"] or (f["BS"] and odd(order)) or on("Equal")))
    A = item("FilType") <= 3 or even_mod_box or (t == 7 and item("CusDef") == 1)
    hl = item("HiLoPass")
    show("PosPart",
         (impl == 2 and hl <= 1 and shown("HiLoPass") and A) or
         (impl == 3 and hl == 2 and shown("HiLoPass") and (A or odd(order)) and
          not on("HiLoStages")) or
         (impl == 2 and hl == 2 and on("HiLoStages")) or
         (impl == 3 and hl == 2 and odd(order) and (on("HiLoStages") or on("HiLoApprox"))) or
         shown("Tcaps"))
    if shown("PosPart"):
        if shown("Tcaps"):
            w.caption["PosPart"] = "Equal Caps Gain" if w.checked["Tcaps"] else "Equal Resis Gain"
        elif hl == 2 and impl == 2:
            w.caption["PosPart"] = "Equal Parts Gain"
        elif hl == 1:
            w.caption["PosPart"] = "Equal Resis Gain"
        else:
            w.caption["PosPart"] = "Equal Caps Gain"

    # Rule group 4.
    show("SwDigital", not on("MinCap") and not fir and not custom_z)
    show("SwAlias", not fir and not custom_z and (item("SwDigital") == 0 or not shown("SwDigital")))
    show("SwFIRType", fir and not custom_z and swcap)
    show("SwFIRopt", swcap and fir and (f["BP"] or f["HP"] or f["BS"]) and ftype <= 8)
    for n in ["SwFir", "MinCap", "Sgain"]:
        show(n, not custom_z)
    show("Sgaintxt", shown("Sgain"))
    for n in ["SWcin", "SWcintxt", "SWgain", "SWgaintxt"]:
        show(n, not w.checked["SWideal"])

    # Rule group 5.
    show("Zquen", (zeros >= 2 and 2 <= t <= 3) or (4 <= t <= 8 and order + hi >= 5))
    for n in ["ETcur", "ETvolt", "Ttransfer", "Ttime", "Tfreq"]:
        show(n, not f["dip"])
    for n in ["Tshunt", "Tseries"]:
        show(n, not f["dip"] and t != 9)
    lrs, lrl = d["lineRs"], d["lineRL"]
    show("Trefl", lrs != 0 and
         (on("EvenOrder") or on("SourceCmp") or not (4 <= t <= 6 and even(order) and lrs == lrl))
         and not f["dip"] and not (t == 9 and lrs == lrl) and
         not (hi != 0 and ((t >= 4 and (even(hi) or even(order))) or
                           (t == 3 and odd(order + hi)))))
    show("Tquen", (zeros >= 2 and 2 <= t <= 3) or (t >= 4 and order >= 5))

    # Rule group 6.
    show("Parts1But", passive or active or line)
    show("Parts2But", shown("Parts1But")), show("Parts3But", shown("Parts1But"))

    # Rule group 7, then the class again when its group reappears.
    was_hidden = not shown("HiLoPass")
    show("FIRopt", digital and fir and (f["BP"] or f["HP"] or f["BS"]) and ftype <= 8)
    show("FilType", not shown("FIRType"))
    show("HiLoPass", not (t == 7 and item("CusDef") >= 1) and t != 11)
    show("Custom", t == 11 or (t == 7 and item("CusDef") == 1))
    if was_hidden and shown("HiLoPass"):
        d["cls"] = CLASS_OF_TEXT[w.sel_text("HiLoPass")]

    # Class lock.
    if (fir and ftype >= 11) or (not fir and t in (8, 9, 10)):
        w.item["HiLoPass"] = 0
        w.enabled["HiLoPass"] = False
        d["cls"] = "LP"  # the class handler runs on the new selection
    else:
        w.enabled["HiLoPass"] = True
    f = facts()

    # Rule group 8.
    show("CosAlpha", t == 10 and not fir)
    for n in ["DataTrans", "DataTrans2", "RootRaise"]:
        show(n, shown("CosAlpha"))
    show("DataTrans3", False)
    n2 = 2 * order if f["BP"] and hi == 0 else order
    show("Anosecond", n2 + hi >= 4 and (f["LP"] or f["HP"] or f["BP"]) and impl in (2, 3) and
         (t <= 3 or t == 7 or t == 10))
    show("Anofirst", not on("Anosecond") and impl not in (4, 7) and t != 9 and
         (((f["LP"] or f["HP"]) and odd(order)) or
          (f["BP"] and ((odd(order) and hi == 0) or odd(order + hi))) or t == 7))
    show("F2", shown("HiLoPass") and (f["BP"] or f["BS"] or f["dip"]))
    show("F2txt", shown("F2"))
    show("F3", shown("HiLoPass") and ((4 <= t <= 6 and shown("FilType")) or
                                     (fir and ftype in (7, 8))))
    show("F4", shown("HiLoPass") and shown("FIRType") and ftype == 6)
    show("F3txt", shown("F3") or shown("F4"))
    show("BWcorners", shown("HiLoPass") and (f["BP"] or f["BS"] or
                                             (f["D1"] and item("DipType") == 0)))
    show("Ripple", t in (3, 6) and shown("FilType"))
    show("RipRat", fir and ftype == 8 and shown("FIRType"))
    show("Rippletxt", shown("Ripple") or shown("RipRat"))
    # Read as: order 2 or more, or orderHi 3 or more.
    show("Zeros", t in (2, 3) and shown("FilType") and (order >= 2 or hi >= 3))
    show("StopBand", (4 <= t <= 6 and shown("FilType")) or
         (fir and ftype == 8 and shown("FIRType")))
    show("StandardCut", not asym_on and not fir and t not in (8, 9, 10) and
         not (t == 0 and item("GausTrans") > 0 and shown("GausTrans")))
    show("CutOffAtten", shown("StandardCut") and not w.checked["StandardCut"])
    show("CutOffAttentxt", shown("CutOffAtten"))

    # Rule group 9.
    rs, rl = d["Rs"], d["RL"]
    show("ReflS", rs != 0 and
         (on("EvenOrder") or on("SourceCmp") or on("ZigZag") or
          not (4 <= t <= 6 and even(order) and rs == rl)) and
         not f["dip"] and not (t == 9 and rs == rl))
    for n in ["sdomain", "FreqS", "TimeS"]:
        show(n, not f["dip"])
    show("Alias", d["digitalTransform"] == 0 and digital and shown("Digital") and not fir)
    show("FIRtaps", d["digitalTransform"] == 4 and shown("Digital") and not fir)
    show("FIRtapstxt", shown("FIRtaps"))
    no_topology = active and w.sel_text("ActType") == DASHES
    for n in ["Afingain", "Again", "Arcon"]:
        show(n, not no_topology)
    if no_topology:
        show("Anofirst", False), show("Anosecond", False)
    show("Againtxt", shown("Again")), show("Arcontxt", shown("Arcon"))
    dt = item("DipType")
    show("BWd", (f["dip"] and dt == 1) or (f["D2"] and dt == 0))
    show("BWdtxt", shown("BWd"))
    if f["dip"]:
        w.caption["BWdtxt"] = "Outer Band Width" if dt == 1 else "Band Stop Width"
    show("Dbw1", f["dip"] and dt == 2)
    for n in ["Dbw2", "Dcen1", "Dcen2", "Dbw1txt"]:
        show(n, shown("Dbw1"))
    show("Dbw2txt", shown("Dbw2"))
    show("DipType", f["dip"])
    if shown("DipType"):
        w.items["DipType"] = ["Hi/Lo", "BP 1", "BP 2"] if f["D1"] else \
            ["BP/BS", "Triplexer 1", "Triplexer 2"]

    # Option flags.
    d["evenMod"] = on("EvenOrder") or (even(order) and on("ZigZag"))
    if d["evenMod"] and shown("EvenPass") and shown("EvenStop"):
        d["evenMod"] = w.checked["EvenPass"] or w.checked["EvenStop"]

    # Rule group 10, with the stop-band selection before its list is edited.
    sb = item("StopBand")
    w.caption["Rippletxt"] = "Ripple Ratio" if fir and ftype == 8 else "Pass Band Ripple (dB)"
    if (shown("FIRType") and ftype == 7) or (shown("FilType") and sb == 2) or \
            (shown("FilType") and sb == 1 and f["dip"]):
        w.caption["F3txt"] = "Stop Band Atten"
    elif shown("FIRType") and ftype == 6:
        w.caption["F3txt"] = "Kaiser Constant"
    elif sb == 1:
        w.caption["F3txt"] = "Stop Band Width" if item("HiLoPass") > 1 else "Stop Band Freq"
    else:
        w.caption["F3txt"] = "Stop Band Ratio"
    w.caption["Zeros"] = "Have Stop Band Zeros" if zeros > 0 else "Add Stop Band Zeros"
    cap = w.caption
    if f["LP"] or f["HP"]:
        if (fir and ftype == 13) or (not fir and t == 8):
            cap["F1txt"] = "Rise Time"
        elif (fir and ftype == 14) or (not fir and t == 9):
            cap["F1txt"] = "Delay Time"
        elif t == 7:
            pass
        else:
            cap["F1txt"] = "Pass Band Freq"
    elif f["D1"] and dt == 2 and shown("DipType"):
        cap.update(F1txt="Center Freq 1", F2txt="Center Freq 2", Dbw1txt="Band Width 1",
                   Dbw2txt="Band Width 2")
    elif f["D2"] and dt == 2 and shown("DipType"):
        cap.update(F1txt="Center Freq 1", F2txt="Center Freq 2", Dbw1txt="Stop Width 1",
                   Dbw2txt="Stop Width 2")
    elif item("BWcorners") != 0 and f["D2"]:
        cap.update(F1txt="Band Pass Lower", F2txt="Band Pass Upper")
    elif item("BWcorners") != 0:
        cap.update(F1txt="Lower Corner Freq", F2txt="Upper Corner Freq")
    elif f["D2"]:
        cap.update(F1txt="Center Freq", F2txt="Band Pass Width")
    elif f["D1"] and dt == 1:
        cap.update(F1txt="Center Freq", F2txt="Inner Band Width")
    else:
        cap.update(F1txt="Center Freq", F2txt="Pass Band Width")

    # The stop-band list and its flags.
    entries = w.items["StopBand"]
    remez = fir and ftype == 8
    if len(entries) == 3:
        if f["dip"]:
            if w.item["StopBand"] == 1 and d["byFreq"]:
                w.item["StopBand"] = 0
            if w.item["StopBand"] == 2:
                w.item["StopBand"] = 1
            del entries[1]
        elif asym_on:
            del entries[2]
        elif remez:
            if w.item["StopBand"] == 2:
                w.item["StopBand"] = 0
            del entries[2]
        w.item["StopBand"] = min(w.item["StopBand"], len(entries) - 1)
    elif len(entries) == 2 and not f["dip"] and not remez and not asym_on:
        if entries[1] != "Atten (dB)":
            entries.append("Atten (dB)")
        else:
            was_one = w.item["StopBand"] == 1
            entries.insert(1, "Freq")
            if was_one:
                w.item["StopBand"] = 2
    entry = w.sel_text("StopBand")
    d["byAtten"] = ftype == 7 if fir else entry == "Atten (dB)"
    d["byFreq"] = not d["byAtten"] and entry == "Freq"
    d["byRatio"] = not d["byAtten"] and entry == "Ratio"

    # Rule group 11.
    cap["Ordertxt"] = "Taps" if fir else ("Order Lo" if asym_on else "Order")
    show("Syncor", w.checked["SyncDroop"])
    show("Qcomp", rl != rs and (d["Cq"] != 0 or d["Lq"] != 0))
    for n in ["Fshunt", "Fseries"]:
        show(n, not f["dip"] and t != 9)
    for n in ["Voltage", "Current"]:
        show(n, not f["dip"])
    show("MinInd", not f["dip"] and t != 9 and (f["LP"] or f["HP"]))
    show("ZigZag", f["BP"] and 4 <= t <= 7 and passive and rs != 0 and not on("Asymmetric"))
    show("ZigRes", on("ZigZag"))
    show("ComplexCir", True), show("ComplexTrn", True)
    show("CirCompSrc", on("ComplexCir"))
    show("CirCompLoad", shown("CirCompSrc"))
    for n in ["GenResistor", "LoadResistor", "GenResistortxt", "LoadResistortxt"]:
        show(n, not shown("CirCompSrc"))
    show("TrnCompSrc", on("ComplexTrn"))
    show("TrnCompLoad", shown("TrnCompSrc"))
    for n in ["ETRg", "ETRl", "Trgtxt", "Trltxt"]:
        show(n, not shown("TrnCompSrc"))

    # Rule group 13 and the custom definitions.
    show("CustomBox", t == 7)
    show("FilAttBox", not shown("CustomBox"))
    show("MagBox", t == 11)
    show("AlpCos", (digital or swcap) and ftype in (9, 10))
    show("AlpCostxt", shown("AlpCos"))
    if (digital or swcap) and len(w.items["CusDef"]) == 2:
        w.items["CusDef"].append("Act Z")
    elif not (digital or swcap) and len(w.items["CusDef"]) == 3:
        del w.items["CusDef"][2]

    # Line geometry.
    ratio = w.checked["ETtheta"]
    show("ETnull", not ratio), show("ETSo", not ratio), show("DTnull", ratio)

    # Stripline and microstrip.
    if line and item("PhysType") in (1, 2):
        w.checked["Equal"] = False
        w.enabled["Equal"] = False
        w.checked["ETsegs"] = True
        w.enabled["ETsegs"] = False
        w.items["FilType"][8] = "*********"
        w.items["FilType"][10] = "*********"
    elif not w.enabled["Equal"]:
        w.enabled["Equal"] = True
        w.enabled["ETsegs"] = True
        w.items["FilType"][8] = "Raised Cos"
        w.items["FilType"][10] = "Delay"


def snapshot(w):
    """The recorded result of the window: shown set, captions, lists and codes."""
    mask = 0
    for i, name in enumerate(RULED):
        if w.vis[name]:
            mask |= 1 << i
    captions = "|".join(f"{n}={w.caption[n]}" for n in CAPTIONED
                        if w.vis.get(n, True) and w.caption[n] != CAPTION_DEFAULTS[n])
    d = w.d
    states = {
        "HiLoPass": str(len(w.items["HiLoPass"])),
        "HiLoPass.item": str(w.item["HiLoPass"]),
        "HiLoPass.enabled": str(int(w.enabled["HiLoPass"])),
        "StopBand": ",".join(w.items["StopBand"]),
        "StopBand.item": str(w.item["StopBand"]),
        "ActType.5": w.items["ActType"][5],
        "FilType.8": w.items["FilType"][8],
        "FilType.10": w.items["FilType"][10],
        "CusDef": str(len(w.items["CusDef"])),
        "Equal": f"{int(w.checked['Equal'])}{int(w.enabled['Equal'])}",
        "ETsegs": f"{int(w.checked['ETsegs'])}{int(w.enabled['ETsegs'])}",
        "DipType": ",".join(w.items["DipType"]) if w.vis["DipType"] else "-",
        # Only the digital mode decides whether "Modified Invariant" shows.
        "Invarmod": str(int(w.vis["Invarmod"])) if w.d["mode"] == "digital" else "-",
    }
    lists = ";".join(f"{k}={v}" for k, v in states.items() if STATE_DEFAULTS[k] != v)
    codes = " ".join(str(v) for v in [
        d["type"], int(d["fir"]), d["firType"], d["order"], d["orderHi"],
        d["digitalTransform"], d["impl"], int(d["byAtten"]), int(d["byFreq"]),
        int(d["byRatio"]), int(d["evenMod"]), d["cls"]])
    return f"{mask:x}", captions, lists, codes


# The captions as the neutral design shows them; a row lists the shown ones that differ.
CAPTION_DEFAULTS = dict(Window().caption)

# The item lists and states as the neutral design shows them; a row lists those that differ.
STATE_DEFAULTS = {
    "HiLoPass": "6", "HiLoPass.item": "0", "HiLoPass.enabled": "1",
    "StopBand": "Ratio,Freq,Atten (dB)", "StopBand.item": "0", "ActType.5": "Leap Frog",
    "FilType.8": "Raised Cos", "FilType.10": "Delay", "CusDef": "2",
    "Equal": "01", "ETsegs": "01", "DipType": "-", "Invarmod": "-",
}

MODES = [("Passive", None), ("Tx Line", None), ("Active", None), ("Sw Cap", "IIR"),
         ("Sw Cap", "FIR"), ("Digital", "IIR"), ("Digital", "FIR")]
STOP_BAND = ["Ratio", "Freq", "Atten (dB)"]


def apply(w, settings):
    """Makes a case's settings, as the test makes them on the window."""
    for key, value in settings:
        if key == "class":
            w.d["cls"] = value
            w.item["HiLoPass"] = w.items["HiLoPass"].index(TEXT_OF_CLASS[value])
        elif key == "zeros":
            w.d["zeros"] = int(value)
        elif key == "StopBand":
            w.item["StopBand"] = w.items["StopBand"].index(STOP_BAND[int(value)])
        elif key == "FilImp":
            w.item["FilImp"] = ["Passive", "Tx Line", "Active", "Sw Cap", "Digital"].index(
                value.replace("_", " "))
        elif key in w.checked:
            w.checked[key] = value == "1"
        elif key in w.text:
            w.text[key] = value
        else:
            w.item[key] = int(value)


def neutral():
    return [("FilImp", "Passive"), ("FilType", "2"), ("class", "LP"), ("Order", "3"),
            ("OrderHi", "3"), ("Ntaps", "200"), ("Nataps", "20"), ("Asymmetric", "0"),
            ("EvenOrder", "0"), ("BesEqui", "0"), ("DelEqui", "1"), ("Equal", "0"),
            ("ETsegs", "0"), ("PhysType", "0"), ("IIRFIR", "0"), ("SwFir", "0"),
            ("ActType", "0"), ("Digital", "0"), ("FIRType", "0"), ("SwFIRType", "0"),
            ("BWcorners", "0"), ("DipType", "0"), ("zeros", "0"), ("HiLoStages", "0")]


def settle(w, settings, stop_band, check=True):
    """The neutral design, refreshed, then its stop-band entry, then the case."""
    apply(w, neutral())
    # The codes that only their own modes write go back with it.
    w.d["impl"] = 0
    w.d["digitalTransform"] = 0
    for _ in range(2):
        refresh(w)
    apply(w, [("StopBand", str(stop_band))])
    refresh(w)
    apply(w, settings)
    for _ in range(4):
        refresh(w)
    result = snapshot(w)
    if check:
        refresh(w)
        assert snapshot(w) == result, settings
    return result


def cases():
    base = 0
    for ft, (mode, fir_kind), parity in itertools.product(range(11), MODES, ("odd", "even")):
        offered = SIX if mode in ("Passive", "Tx Line") else FOUR
        locked = fir_kind != "FIR" and ft in (8, 9, 10)
        classes = ["LP"] if locked else [CLASS_OF_TEXT[c] for c in offered]
        for cls in classes:
            for v in range(4):
                order = (3 if v < 2 else 5) if parity == "odd" else (4 if v < 2 else 6)
                s = [("FilImp", mode.replace(" ", "_")), ("FilType", str(ft)), ("class", cls),
                     ("Order", str(order)), ("OrderHi", str(order + 1)),
                     ("Asymmetric", str(v % 2)), ("EvenOrder", str((v // 2 + base) % 2)),
                     ("BesEqui", str((v + base // 3) % 2)), ("DelEqui", str((v + base // 3) % 2)),
                     ("PhysType", str((v + base) % 3)),
                     ("ActType", str([0, 3, 4, 6, 2, 5, 1][(v + base) % 7])),
                     ("Digital", str([0, 2, 3][(v + base) % 3])),
                     ("zeros", "2" if (v + base) % 5 == 3 else "0")]
                if fir_kind == "FIR":
                    s += [("Ntaps" if mode == "Digital" else "Nataps", str(order + 1)),
                          ("IIRFIR", "1") if mode == "Digital" else ("SwFir", "1"),
                          ("FIRType" if mode == "Digital" else "SwFIRType",
                           str([0, 6, 7, 8, 9][(v + base) % 5]))]
                # Only what differs from the neutral design is written.
                # Settings that the case's mode or type does not read are left out.
                plain = dict(neutral())
                unread = {"ActType": mode != "Active", "Digital": mode != "Digital",
                          "PhysType": mode != "Tx Line", "BesEqui": ft != 1, "DelEqui": ft != 10,
                          "OrderHi": v % 2 == 0}
                s = [(k, val) for k, val in s if plain.get(k) != val and not unread.get(k)]
                yield (base + v) % 3, s
            base += 1


EDGE_CASES = [
    # Butterworth low pass of order 3 and 4; Chebyshev I of order 4.
    (0, [("FilType", "2"), ("Order", "3")]),
    (0, [("FilType", "2"), ("Order", "4")]),
    (0, [("FilType", "3"), ("Order", "4")]),
    # Elliptic band pass of even order with "Even Order Mod", then asymmetric with another
    # high order.
    (0, [("FilType", "6"), ("class", "BP"), ("Order", "4"), ("EvenOrder", "1")]),
    (0, [("FilType", "6"), ("class", "BP"), ("Order", "4"), ("EvenOrder", "1"),
         ("Asymmetric", "1"), ("OrderHi", "5")]),
    # Asymmetric elliptic line designs with an even low or high order.
    (0, [("FilImp", "Tx_Line"), ("FilType", "6"), ("class", "BP"), ("Order", "4"),
         ("Asymmetric", "1"), ("OrderHi", "5")]),
    (0, [("FilImp", "Tx_Line"), ("FilType", "6"), ("class", "BP"), ("Order", "3"),
         ("Asymmetric", "1"), ("OrderHi", "4")]),
    (0, [("FilImp", "Tx_Line"), ("FilType", "6"), ("class", "BP"), ("Order", "3"),
         ("Asymmetric", "1"), ("OrderHi", "5")]),
    # Positive SAB band pass with the high/low stages.
    (0, [("FilImp", "Active"), ("ActType", "3"), ("class", "BP"), ("HiLoStages", "1")]),
    # Zeros with a high-side order only: order 1, high order 3 and 2.
    (0, [("FilType", "2"), ("class", "BP"), ("Order", "1"), ("Asymmetric", "1"),
         ("OrderHi", "3")]),
    (0, [("FilType", "2"), ("class", "BP"), ("Order", "1"), ("Asymmetric", "1"),
         ("OrderHi", "2")]),
    (0, [("FilType", "2"), ("class", "BP"), ("Order", "3"), ("Asymmetric", "1"),
         ("OrderHi", "2")]),
    # The diplexer stop-band list from an attenuation entry.
    (2, [("FilType", "6"), ("class", "D1")]),
    (2, [("FilType", "6"), ("class", "D2"), ("DipType", "2")]),
    (1, [("FilType", "4"), ("class", "D1"), ("DipType", "1")]),
    # Microstrip and back.
    (0, [("FilImp", "Tx_Line"), ("PhysType", "2"), ("Equal", "1")]),
    # Corner frequencies for band pass and the second diplexer.
    (0, [("FilType", "2"), ("class", "BP"), ("BWcorners", "1")]),
    (0, [("FilType", "2"), ("class", "D2"), ("BWcorners", "1")]),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = []
    for stop_band, settings in list(cases()) + EDGE_CASES:
        w = Window()
        mask, captions, lists, codes = settle(w, settings, stop_band)
        text = " ".join(f"{k}={v}" for k, v in settings)
        rows.append(f"{stop_band}\t{text}\t{mask}\t{captions}\t{lists}\t{codes}")
    with open(os.path.join(here, "data", "layout_cases.txt"), "w") as out:
        out.write("# The main window's layout after the mode and layout refresh, written by\n"
                  "# tests/mainwindow/layout_cases.py from the description of the refresh and\n"
                  "# its rules. Tab-separated: stop-band entry of the neutral design (0 Ratio,\n"
                  "# 1 Freq, 2 Atten), the case's settings, the shown controls as a hex mask\n"
                  "# over the control list below (bit i = control i), the captions of the shown\n"
                  "# labels that differ from those below, the item lists (class and custom\n"
                  "# lists by their entry counts) and states that differ from the defaults\n"
                  "# below, the codes (filterType\n"
                  "# firDesign firType filterOrder filterOrderHi digitalTransform\n"
                  "# activeImplementation stopBandByAtten stopBandByFreq stopBandByRatio\n"
                  "# evenOrderModActive class).\n")
        out.write("# controls: " + " ".join(RULED) + "\n")
        out.write("# captioned: " + " ".join(CAPTIONED) + "\n")
        out.write("# captions: " + "|".join(f"{k}={v}" for k, v in CAPTION_DEFAULTS.items()) +
                  "\n")
        out.write("# defaults: " + ";".join(f"{k}={v}" for k, v in STATE_DEFAULTS.items()) +
                  "\n")
        out.write(f"# {len(rows)} lines.\n")
        for r in rows:
            out.write(r + "\n")
    print(len(rows), "cases")


if __name__ == "__main__":
    main()
