"""Runs one end-to-end scenario: run_scenario.py GAME_BINARY SCENARIO."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import comfort_scenarios  # noqa: E402
import pad_scenarios  # noqa: E402
import record_scenarios  # noqa: E402
import scenarios  # noqa: E402
import speech_scenarios  # noqa: E402
import window_scenarios  # noqa: E402

SCENARIOS = dict(scenarios.SCENARIOS, **comfort_scenarios.SCENARIOS, **speech_scenarios.SCENARIOS,
                 **window_scenarios.SCENARIOS, **record_scenarios.SCENARIOS, **pad_scenarios.SCENARIOS)


def main():
    binary, name = sys.argv[1], sys.argv[2]
    try:
        SCENARIOS[name](binary)
    except scenarios.Failure as e:
        print("FAIL %s: %s" % (name, e))
        return 1
    print("ok %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
