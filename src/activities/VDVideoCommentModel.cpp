/*
 * Maps the comment model's seven text fields to the keys the server uses, so that filling a model
 * from a reply can find each field by its key name.
 */
#include "activities/VDVideoCommentModel.h"

using CommentModel = VDVideoCommentModel;

const std::array<XXBasicModel::StringProperty<CommentModel>, 7> CommentModel::properties = { {
    { "Id", &CommentModel::Id },
    { "addTime", &CommentModel::addTime },
    { "comment", &CommentModel::comment },
    { "nickName", &CommentModel::nickName },
    { "userHead", &CommentModel::userHead },
    { "color", &CommentModel::color },
    { "showTime", &CommentModel::showTime },
} };

// Searches the shared table for the key and returns whatever findProperty finds on this object.
XXBasicModel::StringValue* CommentModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<CommentModel>(*this, properties, key);
}
