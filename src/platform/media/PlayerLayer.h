#pragma once

#include "platform/ui/Layer.h"

#include <memory>

namespace media {

class Player;

enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

// Shows the picture of a player's current item at the play time whenever the screen is drawn.
class PlayerLayer : public ui::Layer {
public:
    static std::shared_ptr<PlayerLayer> withPlayer(std::shared_ptr<Player> player);
    const char* className() const override { return "PlayerLayer"; }

    std::shared_ptr<Player> player;
    // A new layer fits the picture into its bounds (aspect fit).
    VideoGravity videoGravity = VideoGravity::ResizeAspect;

    // Where a picture of `picture` size lands in the layer's bounds for its gravity.
    ui::Rect videoRect(ui::Size picture) const;
    void drawInContext(cairo_t* context) const override;
};

}
