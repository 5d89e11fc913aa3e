// Placeholder so the UI library has a source until its first file lands.
namespace vell_ui_placeholder {}
