# Sources of src/controls: the themed controls, into orvane_gui.
