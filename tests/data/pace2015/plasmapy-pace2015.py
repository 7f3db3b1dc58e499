#!/usr/bin/env python3
"""Runs PlasmaPy's swept-Langmuir analysis on its Pace2015 sweep and prints the numbers that
the probe-analysis test compares with.

Usage: plasmapy-pace2015.py PLASMAPY_SOURCE_TREE   (a checkout of tag v2024.7.0)

- Vf: plasmapy.analysis.swept_langmuir.find_floating_potential with fit_type="linear" (and,
  for comparison, "exponential") on the sweep sorted by bias, default settings;
- ion saturation: plasmapy.analysis.swept_langmuir.find_ion_saturation_current, linear and
  exp_plus_linear fits with current_bound=3.6 (as PlasmaPy's own test of this sweep);
- Te and the rest: plasmapy.diagnostics.langmuir.swept_probe_analysis (Maxwellian, probe area
  0.738 cm^2, Ar-40 1+, as in PlasmaPy's notebook on this sweep): its electron temperature is the
  slope of ln(I - I_ion) over [Vf + 1.5 Te, Vp - 0.2 Te], the ion current from its OML fit."""
import sys
import warnings

sys.path.insert(0, sys.argv[1] + "/src")
warnings.simplefilter("ignore")

import astropy.units as u  # noqa: E402
import numpy as np  # noqa: E402

from plasmapy.analysis import swept_langmuir as sla  # noqa: E402
from plasmapy.diagnostics.langmuir import Characteristic, swept_probe_analysis  # noqa: E402

bias, current = np.load(sys.argv[1] + "/tests/analysis/swept_langmuir/Pace2015.npy")
order = np.argsort(bias)
v, i = bias[order], current[order]

vf, extras = sla.find_floating_potential(v, i, fit_type="linear")
print("Vf linear fit:", repr(vf), "sigma", extras.vf_err, "fitted indices", extras.fitted_indices)
vf_exp, extras_exp = sla.find_floating_potential(v, i, fit_type="exponential")
print("Vf exponential fit:", repr(vf_exp), "sigma", extras_exp.vf_err)
isat, _ = sla.find_ion_saturation_current(v, i, fit_type="linear", current_bound=3.6)
print("ion saturation, linear:", isat.params)
isat2, _ = sla.find_ion_saturation_current(v, i, fit_type="exp_plus_linear", current_bound=3.6)
print("ion saturation, exp_plus_linear:", isat2.params)

result = swept_probe_analysis(
    Characteristic(u.Quantity(bias, u.V), u.Quantity(current, u.A)),
    0.738 * u.cm**2,
    "Ar-40 1+",
    bimaxwellian=False,
)
for key, value in result.items():
    print(key, repr(value))
