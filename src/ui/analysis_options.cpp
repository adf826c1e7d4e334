/*
 * Keeps the analysis choices in memory and in the settings in step. Load fills the fields and
 * announces them once; each setter changes one field, saves all four and only then emits Changed,
 * so a slot that reads the getters sees the new value.
 */
#include "ui/analysis_options.h"

#include <QSettings>

#include "present/analysis_overlays.h"

namespace {

constexpr const char* kGroup = "Analysis";
constexpr unsigned kKnownOverlays = kOverlayOffside | kOverlayBallTrail | kOverlaySelectedTrail |
                                    kOverlayAllTrails | kOverlayBallPath | kOverlaySelectedCone |
                                    kOverlayAllCones | kOverlayPasses;

}  // namespace

void CAnalysisOptions::Load() {
  QSettings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  // Anything but the exact text 2d, a missing entry included, gives the 3D view.
  m_mode = settings.value(QStringLiteral("View")).toString() == QStringLiteral("2d") ? ViewMode::View2D
                                                                                      : ViewMode::View3D;
  m_overlays = settings.value(QStringLiteral("Overlays"), 0u).toUInt() & kKnownOverlays;
  m_follow = settings.value(QStringLiteral("Follow"), false).toBool();
  m_inspector = settings.value(QStringLiteral("Inspector"), false).toBool();
  settings.endGroup();
  emit Changed();
}

void CAnalysisOptions::Save() const {
  QSettings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  settings.setValue(QStringLiteral("View"), m_mode == ViewMode::View2D ? QStringLiteral("2d") : QStringLiteral("3d"));
  settings.setValue(QStringLiteral("Overlays"), m_overlays);
  settings.setValue(QStringLiteral("Follow"), m_follow);
  settings.setValue(QStringLiteral("Inspector"), m_inspector);
  settings.endGroup();
}

void CAnalysisOptions::SetMode(ViewMode mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  Save();
  emit Changed();
}

void CAnalysisOptions::ToggleOverlay(unsigned overlay) {
  // Flips the bits passed: if 2 and 4 are known bits, 6 toggled by 2 gives 4, and toggled again
  // gives 6. Unknown bits alter nothing, though Changed is still emitted.
  m_overlays ^= overlay & kKnownOverlays;
  Save();
  emit Changed();
}

void CAnalysisOptions::SetFollow(bool on) {
  if (on == m_follow) return;
  m_follow = on;
  Save();
  emit Changed();
}

void CAnalysisOptions::SetInspectorShown(bool on) {
  if (on == m_inspector) return;
  m_inspector = on;
  Save();
  emit Changed();
}
