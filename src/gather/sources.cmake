# Sources of src/gather: Qt-free logic into orvane_core, windows into orvane_gui.
