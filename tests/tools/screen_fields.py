"""The screens' fixed(w,d) field, for the independent models: the value
rounded half away from zero to d decimals, at most 7 significant digits, no
leading 0 before the point, asterisks when it does not fit in w columns."""
from decimal import Decimal, ROUND_HALF_UP


def fixed(x, w, d):
    """x: the exact value as a Decimal."""
    neg = x < 0
    x = abs(x)
    r = x.quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    if r != 0 and len(r.as_tuple().digits) > 7:
        # round to 7 significant digits instead
        r = x.quantize(Decimal(1).scaleb(r.adjusted() - 6), rounding=ROUND_HALF_UP).quantize(Decimal(1).scaleb(-d))
    t = format(r, "f")
    if "." not in t:
        t += "."
    whole, part = t.split(".")
    if whole == "0" and d > 0:
        whole = ""
    t = whole + "." + part
    if neg and r != 0:
        t = "-" + t
    return "*" * w if len(t) > w else t.rjust(w)
