// The wallet: each bank's card picture, its logo on the card and in the withdrawal form, the
// Alipay marks, the empty income list, the income row's placeholder, the dot of the six-box
// cash password and the bank choice marks.

#include "PictureWriter.h"

#include <string>

namespace pictures {

namespace {

struct Bank {
    const char* prefix; // as the wallet names the bank's pictures: "工商" for "工商卡背景"
    const char* logoName; // the logo on the card and in the bank choice
    const char* withdrawName; // the logo of the withdrawal form's destination row
    const char* mark; // the character on the logo
    unsigned colour;
    unsigned deepColour;
};

const Bank banks[] = {
    { "工商", "工商logo", "提现工商", "工", 0xd9232e, 0x9e0c16 },
    { "建设", "建设logo", "提现建设", "建", 0x1f63b5, 0x0d3d7a },
    { "交通", "交通logo", "提现交通", "交", 0x2a3f8f, 0x151f55 },
    { "邮政储蓄", "储蓄logo", "提现储蓄", "邮", 0x0f8a4a, 0x075a2f },
    { "中国", "中国logo", "提现中国", "中", 0xb8202a, 0x7a0f16 },
    { "农业", "农业logo", "提现农业", "农", 0x119b85, 0x0a6255 },
};

const Color alipayBlue = hex(0x1e9ff2);

// The card: the bank's colour deepening to the right, two soft rounds and a chip; the bank's
// logo, name and the masked number are laid over it by the row.
Canvas cardBackground(const Bank& bank)
{
    Canvas canvas(351, 120);
    cairo_t* cr = canvas.cr();
    const Color from = hex(bank.colour);
    const Color to = hex(bank.deepColour);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 351, 120);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    cairo_rectangle(cr, 0, 0, 351, 120);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    circle(cr, 320, 10, 70, hex(0xffffff, 0.10));
    circle(cr, 250, 125, 45, hex(0xffffff, 0.07));
    roundedRect(cr, 295, 20, 34, 25, 4);
    setColor(cr, hex(0xf2d38a, 0.9));
    cairo_fill(cr);
    strokeStyle(cr, hex(0xb8954a), 1);
    cairo_move_to(cr, 295, 32.5);
    cairo_line_to(cr, 329, 32.5);
    cairo_move_to(cr, 312, 20);
    cairo_line_to(cr, 312, 45);
    cairo_stroke(cr);
    return canvas;
}

// The bank's mark: its colour round a white disc, so that it reads on the card and on a white row.
Canvas bankLogo(const Bank& bank, int size)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    circle(cr, c, c, c, white);
    strokeStyle(cr, hex(bank.colour), size / 12.0);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, c - size / 12.0, 0, 2 * pi);
    cairo_stroke(cr);
    drawText(cr, bank.mark, size * 0.5, Weight::Bold, hex(bank.colour), c, c);
    return canvas;
}

// The Alipay screen's logo: a blue tile with the sign and the name under it.
Canvas alipayTile()
{
    Canvas canvas(70, 70);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, 70, 70, 10);
    setColor(cr, alipayBlue);
    cairo_fill(cr);
    drawText(cr, "支", 30, Weight::Bold, white, 35, 29);
    drawText(cr, "支付宝", 12, Weight::Regular, white, 35, 56, 1);
    return canvas;
}

// An empty wallet: a purse with nothing in it, for a host with no income yet.
Canvas noIncome()
{
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xc4c4c4);
    roundedRect(cr, 18, 34, 84, 60, 10);
    setColor(cr, hex(0xd6d6d6));
    cairo_fill(cr);
    roundedRect(cr, 70, 52, 32, 24, 6);
    setColor(cr, grey);
    cairo_fill(cr);
    circle(cr, 82, 64, 4.5, white);
    strokeStyle(cr, grey, 4);
    cairo_move_to(cr, 30, 34);
    cairo_line_to(cr, 78, 18);
    cairo_line_to(cr, 86, 34);
    cairo_stroke(cr);
    drawText(cr, "¥", 24, Weight::Bold, white, 42, 64);
    return canvas;
}

// The income row's placeholder while a platform's icon loads or where it has none.
Canvas incomePlaceholder()
{
    Canvas canvas(50, 50);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, 50, 50, 8);
    setColor(cr, hex(0xf3d0dc));
    cairo_fill(cr);
    drawText(cr, "¥", 26, Weight::Bold, white, 25, 25);
    return canvas;
}

// One typed digit of the cash password.
Canvas passwordDot()
{
    Canvas canvas(14, 14);
    circle(canvas.cr(), 7, 7, 6, hex(0x333333));
    return canvas;
}

}

void writeWalletPictures(PictureWriter& out)
{
    for (const Bank& bank : banks) {
        out.png(std::string(bank.prefix) + "卡背景", cardBackground(bank));
        out.png(bank.logoName, bankLogo(bank, 72));
        out.png(bank.withdrawName, letterBadge(40, hex(bank.colour), bank.mark));
    }
    out.png("zhifub", letterBadge(40, alipayBlue, "支"));
    out.png("zfblogo", alipayTile());
    out.png("noincome", noIncome());
    out.png("收支详情", incomePlaceholder());
    out.png("密码", passwordDot());
    out.png("选择银行_normal", choiceMark(22, false));
    out.png("选择银行_selected", choiceMark(22, true));
}

}
