#pragma once
// The whole project model as JSON, keyed by the model's field names; texts in UTF-8.

#include <nlohmann/json.hpp>

namespace rw {
struct Session;
struct audioliste;
}

namespace rw::cli {

nlohmann::json media_json(const audioliste& m);
nlohmann::json project_json(const Session& session);

}  // namespace rw::cli
