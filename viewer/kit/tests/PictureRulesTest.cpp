// The picture sizes: the print square, the off-screen bitmap and its square, the 2D layout and
// the export's names.
#include <cmath>

#include <gtest/gtest.h>

#include "viewerkit/PictureRules.h"

namespace zx::kit {
namespace {

// Each side is the difference of two edges that were rounded on their own, 4488 - 709 = 3779 at
// 600 dpi. The edges don't scale exactly: twice the 354 of 300 dpi is 708, yet 600 dpi expects
// 709, so the numbers of one resolution can't be had by multiplying those of another.
TEST(PictureRules, PrintSquareByResolution) {
  struct Case {
    int dpi, left, right, side;
  };
  for (const Case& c : {Case{600, 709, 4488, 3779}, Case{300, 354, 2244, 1890},
                        Case{2400, 2835, 17953, 15118}}) {
    SCOPED_TRACE(c.dpi);
    const PrintSquare s = PrintSquareAt(c.dpi);
    EXPECT_EQ(s.left, c.left);
    // The top edge is compared with c.left because the square starts as far down as it starts to
    // the right.
    EXPECT_EQ(s.top, c.left);
    EXPECT_EQ(s.right, c.right);
    EXPECT_EQ(s.bottom, c.left + c.side);
    EXPECT_EQ(s.Side(), c.side);
  }
}

// The aspect is height over width. At 0.8 the print side 1890 becomes the width and 1890 * 0.8 =
// 1512 the height; at 1.25 it becomes the height and 1890 / 1.25 = 1512 the width. At 2400 dpi,
// 15118 x 12094.4 is halved twice to 3779.5 x 3023.6, which keeps the shape.
TEST(PictureRules, BitmapOfTheViewShapeHalvedBelowTheLimit) {
  struct Case {
    int dpi;
    double aspect, width, height;
  };
  // A 1000 x 800 client area; a tall one takes the print side as its height.
  for (const Case& c : {Case{300, 0.8, 1890, 1512}, Case{2400, 0.8, 3779.5, 3023.6},
                        Case{300, 1.25, 1512, 1890}}) {
    SCOPED_TRACE(c.dpi);
    const int side = PrintSquareAt(c.dpi).Side();
    const BitmapSize b = OffscreenBitmapSize(side, side, c.aspect);
    EXPECT_NEAR(b.width, c.width, 1e-6);
    EXPECT_NEAR(b.height, c.height, 1e-6);
    // The limit holds for the product of both sides, not for one side alone.
    EXPECT_LE(b.width * b.height, kMaxPicturePixels);
  }
  const BitmapSize big = OffscreenBitmapSize(15118, 15118, 0.8);
  // The sizes stay fractional until the caller rounds them. 3779.5 is a tie, and nearbyint in its
  // default mode goes to the even neighbour, 3780.
  EXPECT_EQ(std::nearbyint(big.width), 3780);
  EXPECT_EQ(std::nearbyint(big.height), 3024);
}

TEST(PictureRules, SquareAndCopyOrigin) {
  const SquareCut cut = SquareCutOf(1890, 1512, 1280.0 / 1024);
  // 0.8 of the height is 1209.6, rounded to 1210. The rows then divide evenly: 151 above, 1210 in
  // the square and 151 below make 1512.
  EXPECT_EQ(cut.side, 1210);
  EXPECT_EQ(cut.x, 760);  // 80/199 of the width
  EXPECT_EQ(cut.y, 151);
  struct Case {
    double ratio, f;
  };
  // The ratio picks a step, not a point on a curve: 1.25 and 1.4 share one fraction, 1.5 and 1.65
  // the next, and 16:9 has its own.
  for (const Case& c : {Case{1.25, 80.0 / 199}, Case{1.4, 80.0 / 199}, Case{1.5, 80.0 / 193},
                        Case{1.65, 80.0 / 193}, Case{16.0 / 9, 8.0 / 19}})
    EXPECT_DOUBLE_EQ(CopyOriginRatio(c.ratio), c.f) << c.ratio;
}

// The arguments are the slider position and its two ends. Position 16 is 14/98 of the way, so a
// pen running from 1 to 31 gets 1 + 30/7 = 5.29, expected as 5.
TEST(PictureRules, PenAndFontFollowTheSliders) {
  EXPECT_EQ(PenWidth2D(2, 2, 100), 1);
  EXPECT_EQ(PenWidth2D(100, 2, 100), 31);
  EXPECT_EQ(PenWidth2D(16, 2, 100), 5);
  EXPECT_EQ(FontSize2D(2, 2, 100), 15);
  EXPECT_EQ(FontSize2D(30, 2, 100), 24);
}

TEST(PictureRules, BondLinesByCode) {
  const Point2D a{0, 0}, b{10, 0};
  struct Case {
    int code;
    std::vector<double> shifts;
  };
  // Codes 4 and 9 are drawn as a double bond, and code 0 gives no line at all. A triple bond keeps
  // its middle line and sets the outer two twice as far out as those of a double bond.
  for (const Case& c : {Case{1, {0}}, Case{2, {4, -4}}, Case{3, {0, 8, -8}},
                        Case{4, {4, -4}}, Case{9, {4, -4}}, Case{0, {}}}) {
    SCOPED_TRACE(c.code);
    const std::vector<Segment2D> s = BondSegments2D(c.code, a, b, 2);
    // This has to stop the test on a mismatch, because the loop below indexes c.shifts by the size
    // of s.
    ASSERT_EQ(s.size(), c.shifts.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].a.x, c.shifts[i]);
      // The same shift goes to x and y, so the lines of this horizontal bond move diagonally and
      // not at right angles to it.
      EXPECT_EQ(s[i].a.y, c.shifts[i]);
      EXPECT_EQ(s[i].b.x, 10 + c.shifts[i]);
    }
  }
}

TEST(PictureRules, TwoDPictureCentresThePointsInASquare) {
  const Picture2DLayout l = LayOut2DPicture({{100, 100}, {300, 200}});
  // The larger extent, 200 in x, sets the side, with a twentieth of it added at either end: 10 +
  // 200 + 10.
  EXPECT_DOUBLE_EQ(l.side, 220);
  EXPECT_EQ(l.PictureSide(), 264);
  const Point2D top = l.Map({100, 200});
  EXPECT_DOUBLE_EQ(top.x, 10);   // (220 - 200) / 2
  EXPECT_DOUBLE_EQ(top.y, 60);   // (220 - 100) / 2, y downwards
  const Point2D low = l.Map({300, 100});
  EXPECT_DOUBLE_EQ(low.x, 210);
  EXPECT_DOUBLE_EQ(low.y, 160);

  // One atom, or all at one point: still a picture.
  for (const auto& points : {std::vector<Point2D>{{5, 5}}, std::vector<Point2D>{{5, 5}, {5, 5}}}) {
    const Picture2DLayout one = LayOut2DPicture(points);
    // With no extent the side would come out as zero, so the minimum takes its place and the point
    // lands in the middle.
    EXPECT_DOUBLE_EQ(one.side, kMin2DSide);
    EXPECT_DOUBLE_EQ(one.Map({5, 5}).x, kMin2DSide / 2);
  }
  // A huge drawing keeps the pixel limit, its points scaled with it.
  const Picture2DLayout huge = LayOut2DPicture({{0, 0}, {20000, 0}});
  EXPECT_LE(huge.side * huge.side, kMaxPicturePixels);
  // 0.125 is three halvings: 20000 plus a margin of 1000 at both ends is 22000, which shrinks to
  // 2750.
  EXPECT_DOUBLE_EQ(huge.scale, 0.125);
  EXPECT_DOUBLE_EQ(huge.Map({20000, 0}).x, (20000 + 1000) * 0.125);
}

TEST(PictureRules, ExportNamesAndFormats) {
  EXPECT_EQ(ProposedPictureName("/data/my.set/benzene.mol"), "/data/my.set/benzene.bmp");
  // The file name is cut at its first dot, so "a.b.mol" loses ".b" as well, while the dot in the
  // directory "my.set" stays.
  EXPECT_EQ(ProposedPictureName("/data/x/a.b.mol"), "/data/x/a.bmp");
  EXPECT_EQ(ProposedPictureName(""), ".bmp");
  struct Case {
    const char* name;
    PictureFormat format;
    const char* path;
  };
  // A ".bmp" inside the file name wins over a later ".jpg", and the path is then kept as typed.
  // Upper case counts too, and extensions in directory names don't. A name without a known
  // extension, "a.png" among them, becomes a bitmap with ".bmp" appended.
  for (const Case& c : {Case{"/t/picture.bmp.jpg", PictureFormat::Bmp, "/t/picture.bmp.jpg"},
                        Case{"/t/a.JPG", PictureFormat::Jpeg, "/t/a.JPG"},
                        Case{"/t/a.gif", PictureFormat::Gif, "/t/a.gif"},
                        Case{"/t.gif/a.jpg", PictureFormat::Jpeg, "/t.gif/a.jpg"},
                        Case{"/t.bmp/a", PictureFormat::Bmp, "/t.bmp/a.bmp"},
                        Case{"/t/a.png", PictureFormat::Bmp, "/t/a.png.bmp"}}) {
    SCOPED_TRACE(c.name);
    const ExportTarget t = ExportTargetOf(c.name);
    EXPECT_EQ(t.format, c.format);
    EXPECT_EQ(t.path, c.path);
  }
}

}  // namespace
}  // namespace zx::kit
