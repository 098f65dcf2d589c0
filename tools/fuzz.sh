#!/usr/bin/env bash
# Placeholder until the engine's fuzz target lands.
echo "fuzz: no target yet"
