#pragma once

#include "platform/ui/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>

class DanmakuBaseModel;
class DanmakuConfiguration;

// Hands out rows of `paintHeight` points to scrolling comments: the first row from the top in
// which the newcomer will not run into the comment that holds the row.
class DanmakuRetainer {
public:
    // Rows an allocator tells apart; a taller canvas gets no more rows than this.
    static constexpr int maxRows = 256;

    DanmakuRetainer() = default;
    virtual ~DanmakuRetainer() = default;
    DanmakuRetainer(const DanmakuRetainer&) = delete;
    DanmakuRetainer& operator=(const DanmakuRetainer&) = delete;

    void setConfiguration(const DanmakuConfiguration* configuration) { m_configuration = configuration; }
    const DanmakuConfiguration* configuration() const { return m_configuration; }

    // Stores the size and counts the rows; the configuration must be set before.
    virtual void setCanvasSize(ui::Size size);
    // Frees the row the model holds, found from its py; nothing when another comment holds it.
    void clearVisibleDanmaku(const DanmakuBaseModel& model);
    // The top edge of the row given to the model, or -paintHeight when every row is busy.
    float layoutPyForDanmaku(const std::shared_ptr<DanmakuBaseModel>& model);
    virtual float getpyDicForType(unsigned type, int row) const;
    // Whether the newcomer may not take the holder's row.
    virtual bool checkIsWillHitWithWidth(float width, const DanmakuBaseModel& holder,
                                         const DanmakuBaseModel& newcomer) const;
    // Whether layoutPyForDanmaku would find no row for the newcomer whatever its measured width
    // turns out to be (its time left set, its position not needed). False whenever that is not
    // certain, so a comment this turns away is one that could never have got a row: the
    // renderer then spares itself laying out its text.
    bool isFullWhateverWidth(const DanmakuBaseModel& newcomer) const;
    // The same for one row's holder.
    virtual bool willHitWhateverWidth(float width, const DanmakuBaseModel& holder,
                                      const DanmakuBaseModel& newcomer) const;
    void clear();

    std::int64_t maxPyIndex() const { return m_maxPyIndex; }
    ui::Size canvasSize() const { return m_canvasSize; }
    // The comment that took the row last, or nullptr.
    const std::shared_ptr<DanmakuBaseModel>& holder(int row) const;

protected:
    double paintHeight() const;
    // How many rows a canvas of this height holds (before the cap).
    virtual std::int64_t rowCountFor(double height) const;
    // The row whose position is `py` under this allocator's row positions.
    virtual double rowOfPy(double py) const;

    const DanmakuConfiguration* m_configuration = nullptr;
    std::int64_t m_maxPyIndex = 0;
    ui::Size m_canvasSize;

private:
    std::array<std::shared_ptr<DanmakuBaseModel>, maxRows> m_hitDanmakus;
};
