#!/usr/bin/env python3
"""Writes the game's generated content: the persistent scene, the screens, the crowd-member,
gunman, health-bar, skin, weapon, effect and prop templates, the level objects (cars, props,
coins, kill effects), the vehicles, the level templates and the icon.

Run from anywhere: python3 tools/make_content.py. The game never runs this script; the
JSON it writes is committed beside it so that the levels stay consistent with each other.
The tables live in the package tools/content/, one module per kind of content.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content.assets import follower, materials  # noqa: E402
from content.combat import prefabs  # noqa: E402
from content.icon import icon  # noqa: E402
from content.levels import LEVELS, level  # noqa: E402
from content.objects import templates as object_templates  # noqa: E402
from content.scene import main_scene  # noqa: E402
from content.ui import screens  # noqa: E402
from content.vehicles import vehicles  # noqa: E402


def main():
    materials()
    skin_list, gun_list = prefabs()
    object_templates()
    follower()
    vehicles()
    for name, kw in LEVELS:
        level(name, **kw)
    screens()
    main_scene(skin_list, gun_list)
    icon()


if __name__ == "__main__":
    main()
