# Filled in by the Cortex-M build: a target that prints flash and RAM per module.
