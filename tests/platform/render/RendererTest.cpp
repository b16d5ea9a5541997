/*
 * Renders windows and views to RGBA images and PNG files, at two pixels per point unless the
 * renderer is given another scale, then checks the pictures pixel by pixel. The fixture makes the
 * main run loop run on a virtual clock, so animations move only when a test advances it. It also
 * shows a 375 x 667 window with a white root view and makes a scratch folder. Each test builds
 * views or layers, renders them with a fresh `render::Renderer` and probes colours through helpers
 * that turn point coordinates into pixel coordinates at scale 2.
 */
#include "platform/render/Renderer.h"

#include "platform/ui/PageServer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numbers>

using namespace ui;

namespace {

// Channels are held as ints so `EXPECT_NEAR` can compare them with expected values directly.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

Pixel pixelAt(const Image& image, int x, int y)
{
    // Rows are `pixelWidth()` pixels of four bytes each, so pixel (3, 1) of a 750 wide image
    // starts at byte (750 + 3) * 4 = 3012; the caller keeps x and y inside the image.
    size_t i = (static_cast<size_t>(y) * image.pixelWidth() + x) * 4;
    const auto& p = image.rgba();
    return { p[i], p[i + 1], p[i + 2], p[i + 3] };
}

// The colour at a point of the picture (points, scale 2).
Pixel at(const Image& image, double x, double y)
{
    // Truncates toward zero, so the point (70, 125) reads pixel (140, 250); only pictures rendered
    // at scale 2 line up with this.
    return pixelAt(image, static_cast<int>(x * 2), static_cast<int>(y * 2));
}

// Alpha is not compared; the default tolerance of 3 per channel absorbs rounding in blending and
// antialiasing.
void expectColor(Pixel p, int r, int g, int b, int tolerance = 3)
{
    EXPECT_NEAR(p.r, r, tolerance);
    EXPECT_NEAR(p.g, g, tolerance);
    EXPECT_NEAR(p.b, b, tolerance);
}

// True when every pixel of the rectangle has the top-left pixel's red, green and blue, alpha
// ignored, so false means something was drawn there; an empty rectangle gives true.
bool uniform(const Image& image, const Rect& points)
{
    Pixel first = at(image, points.x(), points.y());
    // The rectangle is in points and each edge is doubled and truncated, so { 20, 200, 120, 40 }
    // scans pixel columns 40 to 279 and rows 400 to 479.
    for (int y = static_cast<int>(points.y() * 2); y < static_cast<int>(points.maxY() * 2); ++y)
        for (int x = static_cast<int>(points.x() * 2); x < static_cast<int>(points.maxX() * 2); ++x) {
            Pixel p = pixelAt(image, x, y);
            if (p.r != first.r || p.g != first.g || p.b != first.b)
                return false;
        }
    return true;
}

// Row-major opaque pixels, w * h of them, four bytes each, in the layout `pixelAt` reads.
std::shared_ptr<Image> solidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), { r, g, b, 255 });
    return Image::fromRGBA(w, h, rgba);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        // Clears the run loop, binds it to this thread and hands it the virtual clock, so
        // `advance` alone decides how far animations have run.
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        // 375 x 667 points, which is 750 x 1334 pixels at the default scale.
        window = std::make_shared<Window>(Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        root = std::make_shared<View>(Rect(0, 0, 375, 667));
        root->setBackgroundColor(Color::white());
        window->addSubview(root);
        // The folder name carries the process id, so processes running these tests at once each
        // get their own folder.
        dir = std::filesystem::temp_directory_path() / ("vardly-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // Drops the views before clearing the loop, then puts a system clock back, undoing what
        // SetUp installed for whatever runs next.
        window.reset();
        root.reset();
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::SystemClock>());
        std::filesystem::remove_all(dir);
    }
    // Renders the whole window at the default scale, overlays included, with a renderer made for
    // this one call.
    std::shared_ptr<Image> shot() { return render::Renderer().imageOfWindow(*window); }

    // The same clock object the run loop is given in SetUp.
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<View> root;
    std::filesystem::path dir;
};

}

TEST_F(RendererTest, WritesThePngOfAWindowWithColouredViewsAndText)
{
    auto red = std::make_shared<View>(Rect(20, 100, 100, 50));
    red->setBackgroundColor(Color::rgb255(230, 20, 40));
    root->addSubview(red);
    auto label = std::make_shared<Label>(Rect(20, 200, 120, 40));
    label->setText("登录");
    label->setFont(Font::system(24));
    label->setTextColor(Color::black());
    root->addSubview(label);
    auto button = std::make_shared<Button>(Rect(150, 300, 120, 44));
    button->setBackgroundColor(Color::rgb255(241, 75, 131));
    button->setTitle("登录");
    button->setTitleColor(Color::white());
    root->addSubview(button);

    // Written into the scratch folder, which TearDown removes.
    auto path = (dir / "login.png").string();
    ASSERT_TRUE(render::Renderer().renderWindow(*window, path));
    ASSERT_TRUE(std::filesystem::exists(path));
    auto image = Image::fromFile(path);
    ASSERT_TRUE(image);
    // 375 and 667 points doubled.
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    // (70, 125) lies well inside the red view, which spans 20 to 120 across and 100 to 150 down.
    expectColor(at(*image, 70, 125), 230, 20, 40);
    expectColor(at(*image, 10, 10), 255, 255, 255);
    // Two points in from the button's top-left corner, away from its centred title.
    expectColor(at(*image, 152, 302), 241, 75, 131);
    EXPECT_FALSE(uniform(*image, { 20, 200, 120, 40 })) << "the label's text was not drawn";
    EXPECT_FALSE(uniform(*image, { 150, 300, 120, 44 })) << "the button's title was not drawn";

    // A scale of 1 gives one pixel per point, hence 375 x 667.
    render::Renderer small(1);
    auto path1 = (dir / "login1.png").string();
    ASSERT_TRUE(small.renderWindow(*window, path1));
    auto image1 = Image::fromFile(path1);
    ASSERT_TRUE(image1);
    EXPECT_EQ(image1->pixelWidth(), 375);
    EXPECT_EQ(image1->pixelHeight(), 667);
}

TEST_F(RendererTest, AViewRendersAtItsOwnSize)
{
    auto view = std::make_shared<View>(Rect(30, 40, 50, 20));
    view->setBackgroundColor(Color::rgb255(0, 128, 0));
    auto image = render::Renderer().imageOfView(*view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 100);
    EXPECT_EQ(image->pixelHeight(), 40);
    expectColor(pixelAt(*image, 50, 20), 0, 128, 0);
    // Writing into a folder that does not exist makes `renderView` return false.
    EXPECT_FALSE(render::Renderer().renderView(*view, (dir / "missing-folder" / "x.png").string()));

    // A zero-sized view still yields an image one pixel wide.
    view->setFrame({ 0, 0, 0, 0 });
    EXPECT_EQ(render::Renderer().imageOfView(*view)->pixelWidth(), 1);
    view->setFrame({ 0, 0, 1e9, 10 });
    // A width of 1e9 points is capped at 16384 pixels.
    EXPECT_EQ(render::Renderer().imageOfView(*view)->pixelWidth(), 16384);
}

namespace {

// One row of the table below: `setup` alters the freshly built parent and child, then the colour
// at `probe` is compared with `expected`.
struct LookCase {
    const char* name;
    std::function<void(View& parent, View& child)> setup;
    Point probe;   // window points
    Pixel expected;
};

}

// A red 100 x 100 child at (50, 50) inside a blue 200 x 200 parent at (0, 100), on white.
TEST_F(RendererTest, LookOfViewsFollowsTheirLayers)
{
    // Worked values: a half transparent red child over blue gives (128, 0, 128); a parent at alpha
    // 0.5 is blended as a group, red over white at half strength giving (255, 128, 128) with no
    // blue under the child; the child spans window points 50 to 150 across and 150 to 250 down, so
    // (51, 151) lies in the corner a radius of 30 cuts away and (51, 200) lies in the 4 point
    // border; moved to x = 150 the child reaches window x = 250, past the parent's edge at 200, so
    // (220, 200) is red unless the parent clips; halved about its centre the child covers 75 to
    // 125 across, so (60, 160) shows the parent.
    const LookCase cases[] = {
        { "plain", [](View&, View&) {}, { 100, 200 }, { 255, 0, 0 } },
        { "hidden", [](View&, View& c) { c.setHidden(true); }, { 100, 200 }, { 0, 0, 255 } },
        { "half transparent", [](View&, View& c) { c.setAlpha(0.5); }, { 100, 200 }, { 128, 0, 128 } },
        { "group alpha of parent", [](View& p, View&) { p.setAlpha(0.5); }, { 100, 200 }, { 255, 128, 128 } },
        { "corner radius leaves the corner", [](View&, View& c) { c.layer()->cornerRadius = 30; }, { 51, 151 }, { 0, 0, 255 } },
        { "corner radius keeps the middle", [](View&, View& c) { c.layer()->cornerRadius = 30; }, { 100, 200 }, { 255, 0, 0 } },
        { "border", [](View&, View& c) { c.layer()->borderWidth = 4; c.layer()->borderColor = Color::rgb255(0, 255, 0); },
          { 51, 200 }, { 0, 255, 0 } },
        { "unclipped child overflows", [](View&, View& c) { c.setFrame({ 150, 50, 100, 100 }); }, { 220, 200 }, { 255, 0, 0 } },
        { "clipping parent cuts the child", [](View& p, View& c) { p.setClipsToBounds(true); c.setFrame({ 150, 50, 100, 100 }); },
          { 220, 200 }, { 255, 255, 255 } },
        { "scaled to nothing", [](View&, View& c) { c.setTransform(Transform::scale(0, 0)); }, { 100, 200 }, { 0, 0, 255 } },
        { "scaled down about the centre", [](View&, View& c) { c.setTransform(Transform::scale(0.5, 0.5)); }, { 60, 160 }, { 0, 0, 255 } },
    };
    // Every case builds new views and takes the parent off the root at the end, so no case sees
    // another's views.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<View>(Rect(0, 100, 200, 200));
        parent->setBackgroundColor(Color::rgb255(0, 0, 255));
        auto child = std::make_shared<View>(Rect(50, 50, 100, 100));
        child->setBackgroundColor(Color::rgb255(255, 0, 0));
        parent->addSubview(child);
        root->addSubview(parent);
        c.setup(*parent, *child);
        auto image = shot();
        // A tolerance of 4 allows the rounding of the halved blends.
        expectColor(at(*image, c.probe.x, c.probe.y), c.expected.r, c.expected.g, c.expected.b, 4);
        parent->removeFromSuperview();
    }
}

TEST_F(RendererTest, ImageViewsPlaceTheirImageByContentMode)
{
    // One content mode and a point of the view that must show the picture's red or the view's
    // green.
    struct Case {
        ContentMode mode;
        Point probe;   // in the 100 x 50 image view at (0, 0)
        bool red;
    };
    // A 10 x 20 red picture in a 100 x 50 view on green.
    const Case cases[] = {
        { ContentMode::ScaleToFill, { 5, 5 }, true },
        { ContentMode::ScaleAspectFit, { 40, 25 }, true },   // 25 x 50 in the middle: 37.5 to 62.5
        { ContentMode::ScaleAspectFit, { 30, 25 }, false },
        { ContentMode::ScaleAspectFill, { 50, 1 }, true },   // 100 x 200, overflowing
        { ContentMode::Center, { 50, 25 }, true },           // 10 x 20 at 45, 15
        { ContentMode::Center, { 40, 25 }, false },
        { ContentMode::Center, { 50, 10 }, false },
    };
    for (const auto& c : cases) {
        // The mode is printed as its integer value.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.probe.x << "," << c.probe.y);
        auto view = std::make_shared<ImageView>(Rect(0, 0, 100, 50));
        view->setBackgroundColor(Color::rgb255(0, 255, 0));
        // Worked sizes: aspect fit scales by min(100 / 10, 50 / 20) = 2.5, aspect fill by max(...)
        // = 10, and scale-to-fill stretches the picture to the whole view.
        view->setImage(solidImage(10, 20, 255, 0, 0));
        view->setContentMode(c.mode);
        auto image = render::Renderer().imageOfView(*view);
        if (c.red)
            expectColor(at(*image, c.probe.x, c.probe.y), 255, 0, 0);
        else
            expectColor(at(*image, c.probe.x, c.probe.y), 0, 255, 0);
    }
}

TEST_F(RendererTest, MissingBundleImagesShowAsNamedGreyBoxes)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, 120, 60));
    // A named placeholder image stands in for a picture the bundle does not have.
    view->setImage(Image::placeholder("user_score_bubble"));
    auto image = render::Renderer().imageOfView(*view);
    // (3, 3) is near the edge, clear of the name written in the middle; grey means red equals
    // green.
    Pixel p = at(*image, 3, 3);
    EXPECT_GT(p.r, 180);
    EXPECT_LT(p.r, 240);
    EXPECT_EQ(p.r, p.g);
    EXPECT_FALSE(uniform(*image, { 2, 2, 116, 56 })) << "the name was not written";
}

TEST_F(RendererTest, TextFieldsShowTextPlaceholderOrDots)
{
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setBackgroundColor(Color::white());
    // An empty field without a placeholder draws nothing over its white background.
    auto blank = render::Renderer().imageOfView(*field);
    EXPECT_TRUE(uniform(*blank, { 0, 0, 200, 40 }));

    field->setPlaceholder("请输入手机号");
    auto placeholder = render::Renderer().imageOfView(*field);
    EXPECT_FALSE(uniform(*placeholder, { 0, 0, 200, 40 }));
    // Placeholder text is grey: no pixel is darker than a light grey.
    int darkest = 255;
    // Scans the red channel of every pixel; a value above 120 means nothing near black was drawn.
    for (int y = 0; y < placeholder->pixelHeight(); ++y)
        for (int x = 0; x < placeholder->pixelWidth(); ++x)
            darkest = std::min(darkest, pixelAt(*placeholder, x, y).r);
    EXPECT_GT(darkest, 120);

    // The same text rendered with and without secure entry must differ, and the secure picture
    // still shows something.
    field->setText("secret");
    field->secureTextEntry = true;
    auto dots = render::Renderer().imageOfView(*field);
    field->secureTextEntry = false;
    auto plain = render::Renderer().imageOfView(*field);
    EXPECT_NE(dots->rgba(), plain->rgba());
    EXPECT_FALSE(uniform(*dots, { 0, 0, 200, 40 }));
}

TEST_F(RendererTest, RunningAnimationsShowTheirPresentValues)
{
    auto view = std::make_shared<View>(Rect(0, 100, 50, 50));
    view->setBackgroundColor(Color::rgb255(255, 0, 0));
    root->addSubview(view);
    // Over one second with a linear curve the centre moves from (25, 125) to (225, 125); after 0.5
    // s it is at (125, 125), so the 50 point square spans 100 to 150.
    View::animate(1.0, 0, { AnimationCurve::Linear }, [&] { view->setCenter({ 225, 125 }); });
    fnd::RunLoop::main().advance(0.5);
    auto image = shot();
    // Half way: the square spans 100 to 150.
    expectColor(at(*image, 125, 125), 255, 0, 0);
    expectColor(at(*image, 25, 125), 255, 255, 255);
    expectColor(at(*image, 225, 125), 255, 255, 255);
    // A further 0.6 s takes the total to 1.1 s, past the end of the animation, so the square sits
    // at its final place.
    fnd::RunLoop::main().advance(0.6);
    expectColor(at(*shot(), 225, 125), 255, 0, 0);
}

TEST_F(RendererTest, ShapeLayersStrokeUpToTheirStrokeEnd)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    view->setBackgroundColor(Color::white());
    auto shape = std::make_shared<ShapeLayer>();
    shape->frame = { 0, 0, 100, 100 };
    // A full circle of radius 40 that starts at twelve o'clock; with y pointing down, growing
    // angles run clockwise on screen.
    shape->path = Path::arc({ 50, 50 }, 40, -std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    shape->fillColor = std::nullopt;
    shape->strokeColor = Color::rgb255(0, 0, 255);
    shape->lineWidth = 6;
    // Only the first quarter of the path is stroked, from twelve o'clock to three o'clock.
    shape->strokeEnd = 0.25;
    view->layer()->addSublayer(shape);
    auto image = render::Renderer().imageOfView(*view);
    // A quarter clockwise from twelve o'clock reaches three o'clock.
    expectColor(at(*image, 50 + 40 * std::cos(-std::numbers::pi / 4), 50 + 40 * std::sin(-std::numbers::pi / 4)), 0, 0, 255, 10);
    // Nine o'clock and six o'clock lie beyond the quarter, so they stay white.
    expectColor(at(*image, 10, 50), 255, 255, 255);
    expectColor(at(*image, 50, 90), 255, 255, 255);
    shape->strokeEnd = 1;
    auto full = render::Renderer().imageOfView(*view);
    // With the whole path stroked, nine o'clock turns blue; the tolerance of 10 allows
    // antialiasing at the stroke's edge.
    expectColor(at(*full, 10, 50), 0, 0, 255, 10);
}

TEST_F(RendererTest, GradientLayersRunFromStartToEnd)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 20));
    auto gradient = std::make_shared<GradientLayer>();
    gradient->frame = { 0, 0, 100, 20 };
    gradient->colors = { Color::rgb255(255, 0, 0), Color::rgb255(0, 0, 255) };
    // Unit coordinates: from the left edge to the right edge along the middle.
    gradient->startPoint = { 0, 0 };
    gradient->endPoint = { 1, 0 };
    view->layer()->addSublayer(gradient);
    auto image = render::Renderer().imageOfView(*view);
    Pixel left = at(*image, 1, 10), right = at(*image, 99, 10), middle = at(*image, 50, 10);
    EXPECT_GT(left.r, 240);
    EXPECT_GT(right.b, 240);
    // Half way along, red and blue each come to about half of 255.
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
}

TEST_F(RendererTest, LayerMasksCutWhatTheyDoNotCover)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 20));
    view->setBackgroundColor(Color::white());
    // A gradient of two equal colours acts as a plain red fill.
    auto fill = std::make_shared<GradientLayer>();
    fill->frame = { 0, 0, 100, 20 };
    fill->colors = { Color::rgb255(255, 0, 0), Color::rgb255(255, 0, 0) };
    auto mask = std::make_shared<Layer>();
    mask->frame = { 0, 0, 30, 20 };
    mask->borderWidth = 50;   // wider than the layer: opaque all over
    // The mask covers only x = 0 to 30, so the fill shows there and the white background shows
    // beyond it.
    fill->setMask(mask);
    view->layer()->addSublayer(fill);
    auto image = render::Renderer().imageOfView(*view);
    expectColor(at(*image, 15, 10), 255, 0, 0);
    expectColor(at(*image, 60, 10), 255, 255, 255);
}

TEST_F(RendererTest, OverlaysAreDrawnAboveTheWindow)
{
    // The source is asked for overlays on each render of a window; the returned token is what
    // removes it again.
    int token = render::Renderer::addOverlaySource([](const Window&) {
        render::Overlay alert;
        alert.title = "提示";
        alert.message = "请输入正确的手机号";
        alert.buttons = { "知道了" };
        return std::vector<render::Overlay> { alert };
    });
    auto image = shot();
    // Removed straight after the shot, so the later shot below has no overlay and its corner is
    // white again.
    render::Renderer::removeOverlaySource(token);
    // The screen around the box is dimmed; the box in the middle is light and carries text.
    Pixel corner = at(*image, 10, 10);
    EXPECT_LT(corner.r, 200);
    EXPECT_GT(corner.r, 100);
    // 120 points left of the screen's centre, inside the light box.
    Pixel box = at(*image, 375.0 / 2 - 120, 667.0 / 2);
    EXPECT_GT(box.r, 240);
    EXPECT_FALSE(uniform(*image, { 375.0 / 2 - 130, 667.0 / 2 - 60, 260, 120 }));

    auto after = shot();
    expectColor(at(*after, 10, 10), 255, 255, 255);
}

TEST_F(RendererTest, AViewWhoseLayerMasksAnotherIsDrawnOnlyAsTheMask)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 20));
    view->setBackgroundColor(Color::white());
    auto fill = std::make_shared<GradientLayer>();
    fill->frame = { 0, 0, 100, 20 };
    fill->colors = { Color::rgb255(255, 0, 0), Color::rgb255(255, 0, 0) };
    view->layer()->addSublayer(fill);
    // This view's layer becomes the fill's mask; its black background must not be drawn as a box
    // of its own.
    auto shape = std::make_shared<View>(Rect(60, 0, 30, 20));
    shape->setBackgroundColor(Color::black());
    view->addSubview(shape);
    fill->setMask(shape->layer());
    auto image = render::Renderer().imageOfView(*view);
    // Red shows only inside the mask's 60 to 90 range; at x = 15 the white background is left.
    expectColor(at(*image, 75, 10), 255, 0, 0);
    expectColor(at(*image, 15, 10), 255, 255, 255);
}

TEST_F(RendererTest, AWindowDrawnIntoAKeptBufferIsItsPictureFrameAfterFrame)
{
    // 750 x 1334 pixels, the size of the window at scale 2, so the kept buffer and a fresh shot
    // can be compared byte for byte.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* cr = cairo_create(surface);
    auto box = std::make_shared<View>(Rect(20, 100, 100, 50));
    root->addSubview(box);
    // A toast that leaves the background undimmed, drawn on top of both frames.
    int token = render::Renderer::addOverlaySource([](const Window&) {
        render::Overlay toast;
        toast.kind = render::Overlay::Kind::Toast;
        toast.message = "保存成功";
        toast.dimsBackground = false;
        return std::vector<render::Overlay> { toast };
    });
    render::Renderer renderer;
    // The second frame draws over what the first left in the buffer.
    for (Color color : { Color::rgb255(230, 20, 40), Color::rgb255(20, 40, 230) }) {
        box->setBackgroundColor(color);
        // The same renderer draws both frames into the same context.
        renderer.drawWindow(*window, cr);
        // Cairo requires a flush before the surface's pixels are read directly.
        cairo_surface_flush(surface);
        auto kept = Image::fromCairoSurface(surface);
        auto picture = shot();
        ASSERT_TRUE(kept && picture);
        // Equal bytes on the second frame show that drawing a window leaves nothing of the first
        // frame behind.
        EXPECT_TRUE(kept->rgba() == picture->rgba());
    }
    render::Renderer::removeOverlaySource(token);
    // The context is destroyed before the surface it draws on.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(RendererTest, AnAlertShowsOverTheScreen)
{
    auto alert = std::make_shared<AlertView>("提示", "请输入正确的手机号", std::weak_ptr<AlertViewDelegate>(), "知道了");
    alert->show();
    // One pass of the run loop between `show` and the shot, so whatever `show` schedules has run
    // before the picture is taken.
    fnd::RunLoop::main().runOnce();
    auto image = shot();
    // Dismissed after the shot so no alert is left for later tests.
    AlertView::dismissAll();
    Pixel corner = at(*image, 10, 10);
    EXPECT_LT(corner.r, 200) << "the screen around the alert is dimmed";
    EXPECT_GT(at(*image, 375.0 / 2, 667.0 / 2).r, 200) << "the box is light";
    EXPECT_FALSE(uniform(*image, { 80, 667.0 / 2 - 60, 215, 120 })) << "the alert's texts were drawn";
}

namespace {

struct Rows : TableViewDataSource {
    // Thirty rows in every section.
    int numberOfRows(TableView&, int) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& indexPath) override
    {
        // A new cell for each call, its label numbered by the row.
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("平台 " + std::to_string(indexPath.row));
        return cell;
    }
};

}

TEST_F(RendererTest, VisibleTableRowsAreDrawnWithTheirTextsAndSeparators)
{
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 375, 667));
    table->dataSource = rows;
    table->separatorColor = Color::rgb255(255, 0, 0);
    root->addSubview(table);
    // Loading and then laying out places the visible cells before the shot.
    table->reloadData();
    table->layoutIfNeeded();
    auto image = shot();
    EXPECT_FALSE(uniform(*image, { 0, 0, 375, 44 })) << "the first row's text";
    EXPECT_FALSE(uniform(*image, { 0, 600, 375, 44 })) << "a row near the bottom of the screen";
    // Pixel row 87 is the last pixel row of the first 44 point row, where the red separator is
    // drawn.
    Pixel separator = pixelAt(*image, 200, 44 * 2 - 1);
    EXPECT_GT(separator.r, 200);
    EXPECT_LT(separator.g, 120);
}

TEST_F(RendererTest, PlatformControlsDrawTheirState)
{
    auto on = std::make_shared<Switch>(Rect(0, 0, 51, 31));
    on->onTintColor = Color::rgb255(0, 200, 0);
    on->setOn(true);
    // (6, 15) is near the left end of the 51 x 31 switch, where the on tint shows.
    expectColor(at(*render::Renderer().imageOfView(*on), 6, 15), 0, 200, 0);
    on->setOn(false);
    // Off, the right end of the switch is bright.
    EXPECT_GT(at(*render::Renderer().imageOfView(*on), 45, 15).g, 240);

    auto bar = std::make_shared<ProgressView>(Rect(0, 0, 100, 2));
    bar->progressTintColor = Color::rgb255(0, 0, 255);
    bar->trackTintColor = Color::rgb255(200, 200, 200);
    // Half progress: the left half shows the progress tint and the right half the track tint.
    bar->setProgress(0.5);
    auto image = render::Renderer().imageOfView(*bar);
    expectColor(at(*image, 25, 1), 0, 0, 255);
    expectColor(at(*image, 75, 1), 200, 200, 200);
}

TEST_F(RendererTest, ALabelThatMayShrinkShowsItsWholeText)
{
    auto label = std::make_shared<Label>(Rect(0, 0, 120, 30));
    label->setBackgroundColor(Color::white());
    label->setText("主播申请主播申请主播申请");
    label->setFont(Font::system(20));
    // Without shrinking the text is drawn at 20 points as it is.
    auto truncated = render::Renderer().imageOfView(*label);
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.3;
    auto shrunk = render::Renderer().imageOfView(*label);
    EXPECT_NE(truncated->rgba(), shrunk->rgba());
    // Shrunk text is shorter than the line: its top and bottom rows stay blank.
    EXPECT_TRUE(uniform(*shrunk, { 0, 0, 120, 6 }));
    EXPECT_FALSE(uniform(*shrunk, { 0, 6, 120, 18 }));
}

TEST_F(RendererTest, AnAnimatingImageViewShowsTheFrameItsCycleReached)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, 10, 10));
    view->animationImages = { solidImage(10, 10, 255, 0, 0), solidImage(10, 10, 0, 0, 255) };
    // Two frames over one second: each shows for 0.5 s.
    view->animationDuration = 1;
    view->startAnimating();
    // At 0.25 s the first frame, red; at 0.75 s the second, blue.
    fnd::RunLoop::main().advance(0.25);
    expectColor(at(*render::Renderer().imageOfView(*view), 5, 5), 255, 0, 0);
    fnd::RunLoop::main().advance(0.5);
    expectColor(at(*render::Renderer().imageOfView(*view), 5, 5), 0, 0, 255);
}

TEST_F(RendererTest, AWebViewShowsItsPageTextInsideItsBounds)
{
    auto web = std::make_shared<WebView>(Rect(0, 64, 375, 100));
    root->addSubview(web);
    auto blank = shot();
    // Before a page is loaded the web view draws nothing over the white root.
    EXPECT_TRUE(uniform(*blank, { 0, 64, 375, 100 })) << "nothing is drawn before a page loaded";

    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    PageServer server("<html><head><title>T</title><script>x()</script></head><body><h1>Terms</h1><p>" + words
                      + "</p></body></html>");
    web->loadRequest(server.url());
    // Lets the run loop work until the page has loaded, with 10 as its limit.
    fnd::RunLoop::main().settle(10);
    ASSERT_FALSE(web->pageText().empty());
    auto image = shot();
    // The view starts at y = 64; text starts 10 points in, so the first line falls in 74 to 94 and
    // later lines reach 140 to 160.
    EXPECT_FALSE(uniform(*image, { 10, 74, 355, 20 })) << "the first line was not drawn";
    EXPECT_FALSE(uniform(*image, { 10, 140, 355, 20 })) << "the long paragraph was not wrapped onto later lines";
    EXPECT_TRUE(uniform(*image, { 0, 64, 9, 100 })) << "the left margin stays clear";
    // The view ends at y = 164, so nothing may show from 165 down.
    EXPECT_TRUE(uniform(*image, { 0, 165, 375, 100 })) << "text below the view is clipped";
    // The text is dark grey: the darkest pixel is close to it, never black.
    int darkest = 255;
    // Pixel rows 148 to 319 and columns 20 to 699 cover the text lines inside the view.
    for (int y = 74 * 2; y < 160 * 2; ++y)
        for (int x = 20; x < 700; ++x)
            darkest = std::min(darkest, pixelAt(*image, x, y).r);
    EXPECT_NEAR(darkest, 0x33, 12);
}

namespace {

// Counts how often the renderer asks it to draw.
class CountingView : public View {
public:
    using View::View;
    // Counts each call; `draws` is mutable because this method is const.
    bool drawRect(cairo_t*, const Rect&) const override
    {
        ++draws;
        return false;
    }
    mutable int draws = 0;
};

}

// A strip of ten thousand clipped pages, as a carousel holds them: only the pages inside the
// strip's clip are drawn, however many lie outside it.
TEST_F(RendererTest, ViewsWhollyOutsideTheClipOfTheirAncestorsAreSkipped)
{
    auto strip = std::make_shared<View>(Rect(0, 100, 375, 175));
    strip->setClipsToBounds(true);
    root->addSubview(strip);
    std::vector<std::shared_ptr<CountingView>> pages;
    for (int i = 0; i < 10000; ++i) {
        // Page i starts at x = i * 375 - 750, so page 2 starts at x = 0 and alone lies inside the
        // 375 point strip; pages 1 and 3 only touch its edges.
        auto page = std::make_shared<CountingView>(Rect(i * 375.0 - 375.0 * 2, 0, 375, 175));
        page->setClipsToBounds(true);
        page->setBackgroundColor(Color::rgb255(0, 0, 255));
        strip->addSubview(page);
        pages.push_back(page);
    }
    // A child reaching out of a parent that does not clip is still drawn where it shows.
    auto outside = std::make_shared<View>(Rect(-400, 0, 10, 10));
    // The child sits at 420 inside a parent at -400, so it shows at window x = 20, y = 300 to 350.
    auto reaching = std::make_shared<CountingView>(Rect(400 + 20, 300, 50, 50));
    reaching->setBackgroundColor(Color::rgb255(255, 0, 0));
    outside->addSubview(reaching);
    root->addSubview(outside);

    auto image = shot();
    ASSERT_TRUE(image);
    int drawn = 0;
    for (const auto& page : pages)
        drawn += page->draws;
    EXPECT_EQ(drawn, 1) << "only the page in view";
    EXPECT_EQ(pages[2]->draws, 1);
    // (100, 150) falls inside page 2, drawn blue.
    expectColor(at(*image, 100, 150), 0, 0, 255);
    EXPECT_EQ(reaching->draws, 1);
    expectColor(at(*image, 40, 320), 255, 0, 0);
}

TEST_F(RendererTest, APageControlOfManyPagesShowsItsDotsAcrossItsWidth)
{
    struct Case {
        int pages, current;
    };
    for (const Case c : { Case { 3, 1 }, Case { 100001, 50000 } }) {
        SCOPED_TRACE(c.pages);
        // 280 points wide from x = 20, so its centre is at x = 160.
        auto dots = std::make_shared<PageControl>(Rect(20, 300, 280, 30));
        dots->currentPageIndicatorTintColor = Color::rgb255(255, 0, 0);
        dots->pageIndicatorTintColor = Color::rgb255(0, 0, 255);
        dots->setNumberOfPages(c.pages);
        dots->setCurrentPage(c.current);
        root->addSubview(dots);
        auto image = shot();
        ASSERT_TRUE(image);
        // The current page's dot in the middle, the others 16 points apart, none between.
        expectColor(at(*image, 160, 315), 255, 0, 0);
        // Neighbouring dots 16 points each side of the current one; 168 lies half way between two
        // dots, on the white background.
        for (double x : { 144.0, 176.0 })
            expectColor(at(*image, x, 315), 0, 0, 255);
        expectColor(at(*image, 168, 315), 255, 255, 255);
        // With 100001 pages the dots fill the width out to 160 ± 128, eight steps of 16; with 3
        // pages nothing is drawn there.
        if (c.pages > 3) {
            for (double x : { 32.0, 288.0 })
                expectColor(at(*image, x, 315), 0, 0, 255);
        } else {
            for (double x : { 32.0, 288.0 })
                expectColor(at(*image, x, 315), 255, 255, 255);
        }
        // Removed so the next case starts on an empty root.
        dots->removeFromSuperview();
    }
}

