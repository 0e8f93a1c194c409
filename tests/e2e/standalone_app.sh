#!/usr/bin/env bash
echo "standalone app test not written yet"
