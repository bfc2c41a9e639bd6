// Stands in for KF5 Plasma in the UI-scale tests: reports the version given
// at build time under Plasma's two version functions.

namespace Plasma {

unsigned int versionMajor() { return CORVANE_STUB_PLASMA_MAJOR; }
unsigned int versionMinor() { return CORVANE_STUB_PLASMA_MINOR; }

}  // namespace Plasma
