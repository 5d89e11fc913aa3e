// Placeholder so the toolkit library has a source until its first file lands.
namespace vell_toolkit_placeholder {}
