#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The T network's least loss for a few loads, found by brute force on the network itself,
and what its parts bear at a power there.

For each C2 of a fine logarithmic grid, every coil value where the input's resistance crosses
50 ohms (C1 cancelling the reactance) is bracketed on a grid of L and halved; the least loss
among those within the ranges is then refined by a finer grid of C2 around the best. No
closed form is used: this is the reference that tests/tuner's worked loads come from.
The parts' peaks (sqrt(2) x r.m.s.) at P watts into the input come from a phasor solve of
the circuit driven by a 50 ohm source, scaled so that P goes in.
Run: python3 tools/tuner_reference.py
"""
import cmath
import math

C_RANGE = (20e-12, 250e-12)
L_RANGE = (0.2e-6, 25e-6)
Q_COIL = 100.0
Q_CAP = 1000.0


def capacitor(c, omega):
    x = 1.0 / (omega * c)
    return complex(x / Q_CAP, -x)


def coil(l, omega):
    x = omega * l
    return complex(x / Q_COIL, x)


def node_and_branch(load, c2, l, omega):
    branch = load + capacitor(c2, omega)
    node = 1.0 / (1.0 / branch + 1.0 / coil(l, omega))
    return node, branch


def excess(load, c2, l, omega):
    """Re(Z_in) - 50 with C1 cancelling the node's reactance, and that C1."""
    node, _ = node_and_branch(load, c2, l, omega)
    if node.imag <= 0.0:
        return None, None
    c1 = 1.0 / (omega * node.imag)
    return (node + capacitor(c1, omega)).real - 50.0, c1


def loss_db(load, c1, c2, l, omega):
    node, branch = node_and_branch(load, c2, l, omega)
    z_in = node + capacitor(c1, omega)
    return 10.0 * math.log10(z_in.real / (abs(node / branch) ** 2 * load.real))


def best_at_c2(load, c2, omega, steps=400):
    best = None
    lo, hi = math.log(L_RANGE[0]), math.log(L_RANGE[1])
    prev_l = L_RANGE[0]
    prev, _ = excess(load, c2, prev_l, omega)
    for i in range(1, steps + 1):
        l = math.exp(lo + (hi - lo) * i / steps)
        value, _ = excess(load, c2, l, omega)
        if prev is not None and value is not None and (prev < 0) != (value < 0):
            a, b = prev_l, l
            for _ in range(60):
                m = 0.5 * (a + b)
                v, _ = excess(load, c2, m, omega)
                if v is not None and (v < 0) == (prev < 0):
                    a = m
                else:
                    b = m
            _, c1 = excess(load, c2, a, omega)
            if c1 is not None and C_RANGE[0] <= c1 <= C_RANGE[1]:
                loss = loss_db(load, c1, c2, a, omega)
                if best is None or loss < best[0]:
                    best = (loss, c1, a, c2)
        prev, prev_l = value, l
    return best


def least_loss(load, mhz, steps=1000):
    omega = 2.0 * math.pi * mhz * 1e6
    lo, hi = math.log(C_RANGE[0]), math.log(C_RANGE[1])
    step = (hi - lo) / steps
    best, best_i = None, None
    for i in range(steps + 1):
        found = best_at_c2(load, math.exp(lo + step * i), omega)
        if found and (best is None or found[0] < best[0]):
            best, best_i = found, i
    if best_i is not None:
        for k in range(-100, 101):
            logc = min(max(lo + step * (best_i + k / 100.0), lo), hi)
            found = best_at_c2(load, math.exp(logc), omega)
            if found and found[0] < best[0]:
                best = found
    return best


def peaks(load, c1, l, c2, omega, watts):
    """Peak volts across C1, the coil (its node to ground) and C2, the line's terminal, and the
    peak currents of C1, the coil and C2, solving the loop and node of the driven circuit."""
    z1, zl, z2 = capacitor(c1, omega), coil(l, omega), capacitor(c2, omega)
    # The node's voltage with 1 V behind 50 ohms: (1 - V)/(50 + Z1) = V/ZL + V/(Z2 + Zload).
    y_node = 1.0 / zl + 1.0 / (z2 + load)
    v_node = (1.0 / (50.0 + z1)) / (1.0 / (50.0 + z1) + y_node)
    i_in = (1.0 - v_node) / (50.0 + z1)
    v_in = v_node + i_in * z1
    scale = math.sqrt(watts / (v_in * i_in.conjugate()).real)
    i_in, v_node = i_in * scale, v_node * scale
    i_coil, i_line = v_node / zl, v_node / (z2 + load)
    root2 = math.sqrt(2.0)
    return {"c1_v": root2 * abs(i_in * z1), "self_v": root2 * abs(v_node),
            "c2_v": root2 * abs(i_line * z2), "ligne_v": root2 * abs(i_line * load),
            "c1_a": root2 * abs(i_in), "self_a": root2 * abs(i_coil), "c2_a": root2 * abs(i_line)}


# The load whose coil and line sit far above C2's few volts, at 100 W.
PEAK_LOAD = (18.11, complex(2900.0, -1735.0), 100.0)

LOADS = [
    (3.65, complex(697.2, 1105.5)),
    (7.1, complex(84.2, 451.3)),
    (14.15, complex(55.8, 5.6)),
    (1.85, complex(12.0, -150.0)),
    (28.5, complex(1500.0, -900.0)),
    (7.1, complex(5.0, 30.0)),
]

if __name__ == "__main__":
    for mhz, load in LOADS:
        best = least_loss(load, mhz)
        if best is None:
            print(f"{mhz} MHz {load}: no match")
        else:
            loss, c1, l, c2 = best
            print(f"{mhz} MHz {load}: {loss:.4f} dB, C1 {c1*1e12:.2f} pF, "
                  f"L {l*1e6:.4f} uH, C2 {c2*1e12:.2f} pF")
    mhz, load, watts = PEAK_LOAD
    loss, c1, l, c2 = least_loss(load, mhz)
    found = peaks(load, c1, l, c2, 2.0 * math.pi * mhz * 1e6, watts)
    print(f"{mhz} MHz {load} at {watts} W: {loss:.4f} dB, C1 {c1*1e12:.2f} pF, "
          f"L {l*1e6:.4f} uH, C2 {c2*1e12:.2f} pF; peaks " +
          ", ".join(f"{key} {value:.2f}" for key, value in found.items()))
