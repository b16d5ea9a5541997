// The floor of the runner's cold start: a program that loads the same non-media libraries as the
// runner and initialises each the way the app first uses it (libcurl, fontconfig and Pango with
// one line of text laid out in the app's font, Cairo, ICU with a date formatter in the app's
// zone, OpenSSL's MD5, cpp-httplib serving on loopback, libpng and libjpeg; simdjson, which the
// app first uses on a reply, is only loaded), then ends. Nothing of the app runs. Started by
// launch_bench beside the runner.
#include <cairo.h>
#include <curl/curl.h>
#include <httplib.h>
#include <jpeglib.h>
#include <openssl/evp.h>
#include <pango/pangocairo.h>
#include <png.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <thread>

int main()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);

    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "主播申请 Vardly", -1);
    PangoRectangle extents;
    pango_layout_get_extents(layout, nullptr, &extents);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    pango_cairo_show_layout(cr, layout);

    UErrorCode status = U_ZERO_ERROR;
    UChar pattern[16];
    u_uastrcpy(pattern, "yyyyMMdd");
    UChar zone[16];
    u_uastrcpy(zone, "Asia/Shanghai");
    UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "zh_CN", zone, -1, pattern, -1, &status);
    UChar date[32];
    if (U_SUCCESS(status))
        udat_format(format, 0, date, 32, nullptr, &status);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest("vardly", 6, digest, &length, EVP_md5(), nullptr);

    httplib::Server server;
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    server.stop();
    serving.join();

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_destroy_read_struct(&png, nullptr, nullptr);
    jpeg_decompress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);

    udat_close(format);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    curl_global_cleanup();
    return 0;
}
