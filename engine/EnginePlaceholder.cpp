// Placeholder so the engine library has a source until its first class lands.
namespace vell_engine_placeholder {}
