# Sources of src/engine: Qt-free logic into orvane_core, windows into orvane_gui.
