// A clip's pictures as corvane-render draws them: the scene of each picture is filled as
// the viewer fills its own, the ball holder's ring included.

#include "present/clip_sequencer.h"

#include <gtest/gtest.h>

#include "present/frame_presenter.h"
#include "playback_rig.h"

namespace {

using ClipSequencer = PlaybackRig;

TEST_F(ClipSequencer, EveryPictureCarriesTheBallHolderOfTheLatestPresentation) {
  OpenAndLoad(kSliceV3);
  CFramePresenter presenter(m_store.Frames(), m_analyzer, m_speech, m_view, m_debug);
  m_analyzer.Reset();
  CClipSequencer clip(m_store.Frames(), presenter, 1, m_store.Frames().GetFrameCount() - 1, 25);
  SceneRecord scene{};
  int withHolder = 0;
  for (int n = 0; n < clip.PictureCount(); ++n) {
    ASSERT_TRUE(clip.Step(n, scene)) << "picture " << n;
    EXPECT_EQ(scene.objects[0].fill[kBallFillVersion], kSceneExtrasVersion);
    EXPECT_EQ(scene.objects[0].fill[kBallFillHolder], m_analyzer.Holder()) << "picture " << n;
    withHolder += scene.objects[0].fill[kBallFillHolder] != 0;
  }
  EXPECT_GT(withHolder, 0) << "nobody held the ball in the slice";
}

}  // namespace
