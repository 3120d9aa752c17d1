#!/usr/bin/env python3
"""Turns the lines of a balance report into one self-contained HTML page with plots.

    throngway --headless --autoplay --levels 10 --seeds 20 --report report.jsonl
    python3 tools/balance_report.py report.jsonl            # writes report.html

Per level: the share of seeds that won it on the first try, the tries it took, the game
time and the coins, the outcome of every try and the crowd's size at the end of each stage.
The levels where the bot loses most are drawn in red and listed at the top. The plots are
inlined as PNG images, so the page is one file that opens anywhere, offline.

Needs python3-matplotlib (scripts/deps.sh installs it). Exit status: 0 done, 2 bad input
(the message names the file, the line and the field), 3 matplotlib missing.
"""

import argparse
import base64
import html
import io
import json
import math
import os
import statistics
import sys
import tempfile

EXIT_BAD_INPUT = 2
EXIT_NO_MATPLOTLIB = 3
MAX_BYTES = 256 * 1024 * 1024  # some hundred thousand tries
MAX_LINE_BYTES = 1024 * 1024
OUTCOMES = ("won", "lost", "final_fight", "finale", "stuck")
OUTCOME_COLOURS = {"won": "#3a9d5d", "lost": "#d1495b", "final_fight": "#edae49", "finale": "#7b5ea7",
                   "stuck": "#8d8d8d"}
MARK_COLOUR = "#d1495b"
PLAIN_COLOUR = "#4f7cac"
CURVE_MARKERS = ("o", "s", "^", "D", "v", "P", "X", "*")
# matplotlib's usual ten colours without its red, which would read as a marked level.
CURVE_COLOURS = ("#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf")


def load_matplotlib():
    """Debian's matplotlib belongs to the system's python3: a virtual environment or pyenv
    in front of it on PATH would not see it, so the script starts itself again there."""
    try:
        import matplotlib
    except ImportError:
        system = "/usr/bin/python3"
        if (os.access(system, os.X_OK) and os.path.realpath(sys.executable) != os.path.realpath(system)
                and not os.environ.get("THRONGWAY_REPORT_REEXEC")):
            os.environ["THRONGWAY_REPORT_REEXEC"] = "1"
            os.execv(system, [system] + sys.argv)
        print("balance_report: needs matplotlib: install python3-matplotlib "
              "(sudo apt-get install python3-matplotlib, or scripts/deps.sh)", file=sys.stderr)
        sys.exit(EXIT_NO_MATPLOTLIB)
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


class BadInput(Exception):
    pass


def whole(line, where, key, minimum=0, required=True):
    value = line.get(key)
    if value is None and not required:
        return None
    if not isinstance(value, int) or isinstance(value, bool) or value < minimum:
        raise BadInput("%s: \"%s\" must be a whole number of at least %d, not %s" % (where, key, minimum, json.dumps(value)))
    return value


def number(line, where, key):
    value = line.get(key)
    if not isinstance(value, (int, float)) or isinstance(value, bool) or not math.isfinite(value) or value < 0:
        raise BadInput("%s: \"%s\" must be a number of at least 0, not %s" % (where, key, json.dumps(value)))
    return float(value)


def whole_list(line, where, key):
    value = line.get(key)
    if value is None:
        return None
    if not isinstance(value, list) or len(value) > 10000 or not all(
            isinstance(v, int) and not isinstance(v, bool) and v >= 0 for v in value):
        raise BadInput("%s: \"%s\" must be a list of whole numbers of at least 0" % (where, key))
    return value


def read_report(path):
    """The tries of the report, each checked; BadInput names the line and the field."""
    try:
        size = os.path.getsize(path)
    except OSError as e:
        raise BadInput("%s: cannot be read: %s" % (path, e.strerror))
    if size > MAX_BYTES:
        raise BadInput("%s: over the limit of %d MiB (%d bytes)" % (path, MAX_BYTES >> 20, size))
    tries = []
    with open(path, "rb") as f:
        for number_, raw in enumerate(f, 1):
            where = "%s:%d" % (path, number_)
            if len(raw) > MAX_LINE_BYTES:
                raise BadInput("%s: a line over 1 MiB" % where)
            if not raw.strip():
                continue
            try:
                line = json.loads(raw)
            except (ValueError, RecursionError) as e:
                raise BadInput("%s: not a JSON report line: %s" % (where, str(e)[:200]))
            if not isinstance(line, dict):
                raise BadInput("%s: not a JSON object" % where)
            outcome = line.get("outcome")
            if outcome not in OUTCOMES:
                raise BadInput("%s: \"outcome\" must be one of %s, not %s" % (where, ", ".join(OUTCOMES), json.dumps(outcome)))
            template = line.get("template", "")
            if not isinstance(template, str) or len(template) > 200:
                raise BadInput("%s: \"template\" must be a short text" % where)
            tries.append({
                "where": where,
                "seed": whole(line, where, "seed"),
                "level": whole(line, where, "level", 1),
                "template": template,
                "try": whole(line, where, "try", 1, required=False),
                "stages": whole(line, where, "stages"),
                "outcome": outcome,
                "coins": whole(line, where, "coins"),
                "seconds": number(line, where, "game_seconds"),
                "crowd_per_stage": whole_list(line, where, "crowd_per_stage"),
                "lost_per_stage": whole_list(line, where, "lost_per_stage"),
            })
    if not tries:
        raise BadInput("%s: no report lines" % path)
    return tries


def summarise(tries):
    """Per level number: what each seed's tries of it came to."""
    runs = {}  # (level, seed) -> its tries in order
    for t in tries:
        runs.setdefault((t["level"], t["seed"]), []).append(t)
    levels = {}
    for (level, seed), its in sorted(runs.items()):
        # Lines without "try" count their tries in order; lines with it say which they are.
        numbered = [t["try"] if t["try"] is not None else i + 1 for i, t in enumerate(its)]
        first = its[numbered.index(min(numbered))]
        last = its[-1]
        entry = levels.setdefault(level, {"level": level, "template": first["template"], "stages": first["stages"],
                                          "seeds": 0, "first_won": 0, "tries": [], "seconds": [], "coins": [],
                                          "outcomes": dict.fromkeys(OUTCOMES, 0), "crowd": [], "never_won": True})
        entry["seeds"] += 1
        entry["first_won"] += first["outcome"] == "won"
        entry["tries"].append(max(numbered))
        entry["seconds"].append(sum(t["seconds"] for t in its))
        entry["coins"].append(last["coins"])
        for t in its:
            entry["outcomes"][t["outcome"]] += 1
            entry["never_won"] = entry["never_won"] and t["outcome"] != "won"
            if t["crowd_per_stage"] is not None:
                entry["crowd"].append(t["crowd_per_stage"])
    for entry in levels.values():
        entry["win_rate"] = entry["first_won"] / entry["seeds"]
        played = sum(entry["outcomes"].values())
        entry["loss_share"] = 1.0 - entry["outcomes"]["won"] / played
        curve = []
        for stage in range(max((len(c) for c in entry["crowd"]), default=0)):
            reached = [c[stage] for c in entry["crowd"] if len(c) > stage]
            curve.append(statistics.fmean(reached))
        entry["crowd_curve"] = curve
    return [levels[k] for k in sorted(levels)]


def marked_levels(levels, count):
    """The levels the bot loses most: every level it never won, and the `count` with the
    largest share of tries not won (then the most tries), with any tied with the last."""
    rank = lambda e: (-e["loss_share"], -statistics.fmean(e["tries"]))
    losing = sorted((e for e in levels if e["loss_share"] > 0), key=rank)
    marked = {e["level"] for e in levels if e["never_won"]}
    if count > 0 and losing:
        cut = rank(losing[min(count, len(losing)) - 1])
        marked |= {e["level"] for e in losing if rank(e) <= cut}
    return marked


def label(entry):
    return "%d %s" % (entry["level"], entry["template"]) if entry["template"] else str(entry["level"])


def png(plt, figure):
    buffer = io.BytesIO()
    # No "Software" entry: it would carry the library's web address into the page.
    figure.savefig(buffer, format="png", dpi=110, bbox_inches="tight", metadata={"Software": None})
    plt.close(figure)
    return base64.b64encode(buffer.getvalue()).decode("ascii")


def level_axis(axes, levels, marked, offset=0):
    """The levels along the x axis, the marked ones' names in red."""
    axes.set_xticks([i + offset for i in range(len(levels))])
    axes.set_xticklabels([label(e) for e in levels], rotation=45, ha="right")
    for tick, e in zip(axes.get_xticklabels(), levels):
        if e["level"] in marked:
            tick.set_color(MARK_COLOUR)
            tick.set_fontweight("bold")


def bar_figure(plt, levels, marked, values, ylabel, value_format, spread=None, percent=False):
    """Bars per level; `spread` is (below, above) each bar's value, for whiskers."""
    figure, axes = plt.subplots(figsize=(max(6.0, 0.55 * len(levels) + 2), 3.6))
    colours = [MARK_COLOUR if e["level"] in marked else PLAIN_COLOUR for e in levels]
    bars = axes.bar(range(len(levels)), values, color=colours, yerr=spread, capsize=3 if spread else 0, ecolor="#555555")
    # The value over each bar: a bar of nothing is still read.
    axes.bar_label(bars, labels=[value_format % v for v in values], padding=2, fontsize="small")
    level_axis(axes, levels, marked)
    axes.set_ylabel(ylabel)
    highest = max(v + (spread[1][i] if spread else 0) for i, v in enumerate(values))
    axes.set_ylim(0, 110 if percent else max(1.0, highest * 1.15))  # room for the labels
    axes.grid(axis="y", alpha=0.3)
    return figure


def plots(plt, levels, marked):
    """(id, title, what it shows, PNG) for each metric."""
    from matplotlib.ticker import MaxNLocator  # loaded by load_matplotlib()
    out = []
    win = [100.0 * e["win_rate"] for e in levels]
    out.append(("first-try-win-rate", "Won on the first try",
                "Share of seeds that won the level at their first try.",
                png(plt, bar_figure(plt, levels, marked, win, "% of seeds", "%.0f %%", percent=True))))

    tries = [statistics.fmean(e["tries"]) for e in levels]
    low = [m - min(e["tries"]) for m, e in zip(tries, levels)]
    high = [max(e["tries"]) - m for m, e in zip(tries, levels)]
    out.append(("tries", "Tries", "Tries a seed took (mean; the whiskers reach the fewest and the most).",
                png(plt, bar_figure(plt, levels, marked, tries, "tries", "%.2f", spread=[low, high]))))

    figure, axes = plt.subplots(figsize=(max(6.0, 0.55 * len(levels) + 2), 3.6))
    boxes = axes.boxplot([e["seconds"] for e in levels], patch_artist=True, widths=0.6)
    for box, e in zip(boxes["boxes"], levels):
        box.set_facecolor(MARK_COLOUR if e["level"] in marked else PLAIN_COLOUR)
        box.set_alpha(0.8)
    level_axis(axes, levels, marked, offset=1)
    axes.set_ylabel("game seconds")
    axes.grid(axis="y", alpha=0.3)
    out.append(("time", "Time", "Game seconds a seed spent on the level, all its tries together.", png(plt, figure)))

    coins = [statistics.fmean(e["coins"]) for e in levels]
    deviation = [statistics.pstdev(e["coins"]) for e in levels]
    spread = [deviation, deviation]
    out.append(("coins", "Coins", "Coins of the try that ended the level (mean; the whiskers are one deviation).",
                png(plt, bar_figure(plt, levels, marked, coins, "coins", "%.0f", spread=spread))))

    figure, axes = plt.subplots(figsize=(max(6.0, 0.55 * len(levels) + 2), 3.6))
    bottom = [0] * len(levels)
    for outcome in OUTCOMES:
        counts = [e["outcomes"][outcome] for e in levels]
        axes.bar(range(len(levels)), counts, bottom=bottom, color=OUTCOME_COLOURS[outcome], label=outcome.replace("_", " "))
        bottom = [b + c for b, c in zip(bottom, counts)]
    level_axis(axes, levels, marked)
    axes.set_ylabel("tries")
    axes.yaxis.set_major_locator(MaxNLocator(integer=True))
    axes.legend(fontsize="small", ncol=len(OUTCOMES), loc="lower left", bbox_to_anchor=(0, 1.01), frameon=False)
    axes.grid(axis="y", alpha=0.3)
    out.append(("outcomes", "How the tries ended",
                "Every try by its end: won, lost (the whole crowd died), final fight (not decided in time), "
                "finale (the helicopter never reported the win), stuck (no way forward).",
                png(plt, figure)))

    figure, axes = plt.subplots(figsize=(7.5, 4.2))
    curves = [e for e in levels if e["crowd_curve"]]
    # Levels past the last template play it again, often to the same curve: each level's
    # points sit a little to the side of the stage, so no curve hides behind another, and a
    # marker of its own tells apart levels that share a colour.
    shift = min(0.04, 0.4 / max(1, len(curves)))
    hot = plain = 0
    for i, e in enumerate(curves):
        stages = [stage + (i - (len(curves) - 1) / 2) * shift for stage in range(1, len(e["crowd_curve"]) + 1)]
        marker = CURVE_MARKERS[i % len(CURVE_MARKERS)]
        if e["level"] in marked:
            # All red as in the other plots, told apart by their lines.
            axes.plot(stages, e["crowd_curve"], marker=marker, linewidth=2.6, color=MARK_COLOUR,
                      linestyle=("-", "--", ":", "-.")[hot % 4], label=label(e) + " (loses most)")
            hot += 1
        else:
            axes.plot(stages, e["crowd_curve"], marker=marker, linewidth=1.4, label=label(e),
                      color=CURVE_COLOURS[plain % len(CURVE_COLOURS)])
            plain += 1
    drawn = len(curves)
    if drawn == 0:
        axes.text(0.5, 0.5, "The report lines carry no \"crowd_per_stage\".", ha="center", va="center",
                  transform=axes.transAxes)
    else:
        axes.legend(fontsize="small", ncol=2, loc="upper left", bbox_to_anchor=(1.01, 1), frameon=False)
        axes.xaxis.set_major_locator(MaxNLocator(integer=True))
    axes.set_xlabel("stage")
    axes.set_ylabel("crowd at the stage's end (mean)")
    axes.grid(alpha=0.3)
    out.append(("crowd-per-stage", "Crowd over the stages",
                "The crowd's size when each stage ended, averaged over the tries that got there; a curve per level.",
                png(plt, figure)))
    return out


def page(report_path, title, levels, marked, figures, tries):
    seeds = sorted({t["seed"] for t in tries})
    seconds = sum(t["seconds"] for t in tries)
    rows = []
    for e in levels:
        hot = e["level"] in marked
        rows.append("<tr%s><td>%s</td><td>%d</td><td>%d</td><td>%.0f %%</td><td>%.2f</td><td>%d</td><td>%.1f</td>"
                    "<td>%.1f</td><td>%s</td></tr>" % (
                        ' class="marked"' if hot else "", html.escape(label(e)), e["stages"], e["seeds"],
                        100 * e["win_rate"], statistics.fmean(e["tries"]), max(e["tries"]),
                        statistics.fmean(e["seconds"]), statistics.fmean(e["coins"]),
                        "never won" if e["never_won"] else ("loses most" if hot else "")))
    worst = [e for e in levels if e["level"] in marked]
    if worst:
        notes = "".join("<li><b>%s</b>: won on the first try by %.0f %% of seeds, %.0f %% of its tries not won, "
                        "%.2f tries on average%s</li>" % (html.escape(label(e)), 100 * e["win_rate"],
                                                           100 * e["loss_share"], statistics.fmean(e["tries"]),
                                                           "; <b>never won</b>" if e["never_won"] else "")
                        for e in worst)
        worst_html = "<p>Where the bot loses most (red in the plots):</p><ul>%s</ul>" % notes
    else:
        worst_html = "<p>The bot won every try of every level.</p>"
    sections = "".join(
        '<section><h2>%s</h2><p class="note">%s</p><img id="plot-%s" alt="%s" src="data:image/png;base64,%s"></section>'
        % (html.escape(t), html.escape(note), pid, html.escape(t), data) for pid, t, note, data in figures)
    return """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>%(title)s</title>
<style>
body { font-family: DejaVu Sans, Verdana, sans-serif; margin: 2em auto; max-width: 72em; color: #222; }
h1 { margin-bottom: 0.2em; } .note { color: #555; margin-top: 0; }
table { border-collapse: collapse; margin: 1em 0; } th, td { padding: 0.25em 0.7em; border-bottom: 1px solid #ddd; text-align: right; }
th:first-child, td:first-child, td:last-child { text-align: left; } tr.marked td { color: #b3263a; font-weight: bold; }
img { max-width: 100%%; } section { margin: 2em 0; }
</style></head><body>
<h1>%(title)s</h1>
<p class="note">%(source)s: %(seeds)d seed(s) (%(first)d to %(last)d), %(levels)d level(s), %(tries)d tries, %(seconds).0f game seconds.</p>
%(worst)s
<table><tr><th>level</th><th>stages</th><th>seeds</th><th>won at first try</th><th>tries (mean)</th><th>tries (most)</th>
<th>game seconds</th><th>coins</th><th></th></tr>
%(rows)s</table>
%(sections)s
</body></html>
""" % {"title": html.escape(title), "source": html.escape(os.path.basename(report_path)), "seeds": len(seeds),
       "first": seeds[0], "last": seeds[-1], "levels": len(levels), "tries": len(tries), "seconds": seconds,
       "worst": worst_html, "rows": "\n".join(rows), "sections": sections}


def write_whole(path, text):
    """Written beside the target and renamed over it: never half a page."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix=".balance-", suffix=".html", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)  # as any file the user writes, not the temporary file's 0600
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description="Turn a balance report (JSON lines) into one HTML page with plots.")
    parser.add_argument("report", nargs="?", help="the lines written by throngway --seeds K --report FILE")
    parser.add_argument("-o", "--output", help="the page to write (default: the report's name with .html)")
    parser.add_argument("--title", default="Throngway balance report")
    parser.add_argument("--mark", type=int, default=3, help="how many of the levels the bot loses most to mark (default 3)")
    parser.add_argument("--check", action="store_true", help="only say whether the plotting library can be loaded")
    args = parser.parse_args(argv)
    if args.check:
        load_matplotlib()
        print("balance_report: matplotlib found (python %s)" % sys.executable, file=sys.stderr)
        return 0
    if not args.report:
        parser.error("the report to read is missing")
    output = args.output or os.path.splitext(args.report)[0] + ".html"
    if os.path.abspath(output) == os.path.abspath(args.report):
        print("balance_report: the page would overwrite the report; give -o", file=sys.stderr)
        return EXIT_BAD_INPUT
    try:
        tries = read_report(args.report)
    except BadInput as e:
        print("balance_report: %s" % e, file=sys.stderr)
        return EXIT_BAD_INPUT
    plt = load_matplotlib()
    levels = summarise(tries)
    marked = marked_levels(levels, max(0, args.mark))
    text = page(args.report, args.title, levels, marked, plots(plt, levels, marked), tries)
    try:
        write_whole(output, text)
    except OSError as e:
        print("balance_report: %s: cannot be written: %s" % (output, e.strerror), file=sys.stderr)
        return EXIT_BAD_INPUT
    print("balance_report: %d level(s), %d tries -> %s" % (len(levels), len(tries), output), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
