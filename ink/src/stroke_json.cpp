// Strokes and trees of values read from JSON text, through the positioned parser events of
// json_events.hpp.
#include "json_events.hpp"

namespace tulondo::ink {

namespace {

using namespace json_events;

// The whole tree of values.
class TreeReader : public Events<TreeReader> {
public:
  using Events::Events;
  Json root;

  bool on_open(bool array, std::size_t at) {
    Json &v = place(at);
    v.kind = array ? Json::Kind::array : Json::Kind::object;
    open_.push_back(&v);
    return true;
  }
  bool on_close(bool) {
    open_.pop_back();
    return true;
  }
  bool on_key(std::string name, std::size_t) {
    open_.back()->members.push_back({std::move(name), Json{}});
    return true;
  }
  bool on_scalar(Scalar kind, std::size_t at) {
    Json &v = place(at);
    switch (kind) {
    case Scalar::null:
      v.kind = Json::Kind::null;
      break;
    case Scalar::boolean:
      v.kind = Json::Kind::boolean;
      v.boolean = boolean_;
      break;
    case Scalar::number:
      v.kind = Json::Kind::number;
      v.number = number_;
      break;
    case Scalar::string:
      v.kind = Json::Kind::string;
      v.string = std::move(string_);
      break;
    }
    return true;
  }

private:
  // The containers being read, outermost first. Only the innermost one grows, so the others
  // stay where they are.
  std::vector<Json *> open_;

  Json &place(std::size_t at) {
    Json *v = &root;
    if (!open_.empty()) {
      Json &container = *open_.back();
      v = container.kind == Json::Kind::array ? &container.items.emplace_back()
                                              : &container.members.back().value;
    }
    v->offset = at;
    return *v;
  }
};

// The strokes straight from the events, with no tree of values in between: a tree costs some
// hundred bytes a number, the strokes sixteen a point, so that a drawing read this way takes a
// few times its text at most. A value of the wrong kind is read whole, its syntax checked,
// before its fault is reported, so that a fault is reported where a reader of the whole tree
// would.
class StrokeReader : public Events<StrokeReader> {
public:
  using Events::Events;
  std::vector<Stroke> strokes;
  std::optional<std::size_t> not_strokes; // where a root value that is not an array begins

  bool on_open(bool array, std::size_t at) {
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    switch (depth_) {
    case 0:
      if (!array) {
        not_strokes = at;
        return skip(at, std::nullopt);
      }
      break;
    case 1:
      if (array)
        return skip(at, which() + " is not an object");
      item_at_ = at, has_points_ = false, points_.clear(), times_[0] = times_[1] = 0;
      break;
    case 2:
      if (member_ == Member::points && array) {
        points_.clear(), has_points_ = true, points_at_ = at;
        break;
      }
      return skip(at, member_fault());
    case 3:
      if (!array)
        return skip(at, "a point of " + which() + " is not an [x, y] pair");
      point_at_ = at, count_ = 0, not_number_.reset();
      break;
    default:
      not_a_number(at);
      return skip(at, std::nullopt);
    }
    ++depth_;
    return true;
  }

  bool on_close(bool) {
    if (skipping_ > 0) {
      if (--skipping_ > 0 || !pending_)
        return true;
      return fail(pending_->first, std::move(pending_->second));
    }
    --depth_;
    if (depth_ == 1) { // a stroke
      if (!has_points_)
        return fail(item_at_, which() + " has no \"points\" array");
      if (points_.empty())
        return fail(points_at_, which() + " has no points");
      strokes.push_back(make_stroke(std::move(points_), times_[0], times_[1]));
      points_ = {};
    } else if (depth_ == 3) { // a point
      if (count_ != 2)
        return fail(point_at_, "a point of " + which() + " is not an [x, y] pair");
      if (not_number_)
        return fail(*not_number_, "a coordinate of " + which() + " is not a number");
      points_.push_back({xy_[0], xy_[1]});
    }
    return true;
  }

  bool on_key(std::string name, std::size_t) {
    if (skipping_ == 0 && depth_ == 2) {
      member_ = name == "points"   ? Member::points
                : name == "startT" ? Member::start
                : name == "endT"   ? Member::end
                                   : Member::other;
      key_ = std::move(name);
    }
    return true;
  }

  bool on_scalar(Scalar kind, std::size_t at) {
    if (skipping_ > 0)
      return true;
    switch (depth_) {
    case 0:
      not_strokes = at;
      return true;
    case 1:
      return fail(at, which() + " is not an object");
    case 2:
      if (member_ == Member::start || member_ == Member::end) {
        if (kind != Scalar::number)
          return fail(at, member_fault());
        times_[member_ == Member::start ? 0 : 1] = number_;
        return true;
      }
      return member_ == Member::points ? fail(at, member_fault()) : true;
    case 3:
      return fail(at, "a point of " + which() + " is not an [x, y] pair");
    default:
      if (kind != Scalar::number)
        not_a_number(at);
      else if (count_++ < 2)
        xy_[count_ - 1] = number_;
      return true;
    }
  }

private:
  enum class Member { points, start, end, other };

  int depth_ = 0; // the containers open, as far as they are read for their meaning
  // A value read for its syntax only: the containers open inside it, and the fault to report
  // once it is read, if any.
  int skipping_ = 0;
  std::optional<std::pair<std::size_t, std::string>> pending_;

  // The stroke being read.
  std::size_t item_at_ = 0;
  bool has_points_ = false;
  std::size_t points_at_ = 0;
  std::vector<Point> points_;
  double times_[2] = {0, 0};
  Member member_ = Member::other;
  std::string key_;
  // The point being read.
  std::size_t point_at_ = 0;
  double xy_[2] = {0, 0};
  std::size_t count_ = 0;
  std::optional<std::size_t> not_number_; // its first coordinate that is not a number

  std::string which() const { return "stroke " + std::to_string(strokes.size() + 1); }

  // What is wrong with a member's value of the wrong kind.
  std::string member_fault() const {
    if (member_ == Member::points)
      return which() + " has no \"points\" array";
    if (member_ == Member::other)
      return {};
    return "\"" + key_ + "\" of " + which() + " is not a number";
  }

  bool skip(std::size_t at, std::optional<std::string> fault) {
    skipping_ = 1;
    pending_.reset();
    if (fault && !fault->empty())
      pending_.emplace(at, std::move(*fault));
    return true;
  }

  void not_a_number(std::size_t at) {
    if (!not_number_)
      not_number_ = at;
    ++count_;
  }
};

// Runs the parser over `text` (as `reader` holds it) for the reader; the fault, if any.
template <typename Reader> std::optional<JsonError> read(std::string_view text, Reader &reader) {
  // The parser takes a byte-order mark in front of the text; JSON text has none.
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF)
    return error_at(text, 0, "expected a JSON value");
  if (nlohmann::json::sax_parse(text.begin(), text.end(), &reader))
    return std::nullopt;
  return reader.error.value_or(error_at(text, 0, "expected a JSON value"));
}

} // namespace

std::string JsonError::describe() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

const Json *Json::find(std::string_view key) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key)
      return &it->value;
  }
  return nullptr;
}

std::variant<Json, JsonError> parse_json(std::string_view text) {
  const auto replaced = with_lone_surrogates_replaced(text);
  const std::string_view parsed = replaced ? std::string_view(*replaced) : text;
  TreeReader reader(parsed);
  if (auto error = read(parsed, reader))
    return *error;
  return std::move(reader.root);
}

std::variant<std::vector<Stroke>, JsonError> strokes_from_json(std::string_view text) {
  const auto replaced = with_lone_surrogates_replaced(text);
  const std::string_view parsed = replaced ? std::string_view(*replaced) : text;
  StrokeReader reader(parsed);
  if (auto error = read(parsed, reader))
    return *error;
  if (reader.not_strokes)
    return error_at(text, *reader.not_strokes, "expected an array of strokes");
  return std::move(reader.strokes);
}

// `text` must be the text `value` was parsed from, since the offsets in the tree are looked up in
// it. The first bad stroke ends the conversion and no partial list is returned. Members other than
// "points", "startT" and "endT" are ignored, and messages number strokes from 1.
std::variant<std::vector<Stroke>, JsonError> strokes_from_json(const Json &value,
                                                               std::string_view text) {
  if (value.kind != Json::Kind::array)
    return error_at(text, value.offset, "expected an array of strokes");
  std::vector<Stroke> strokes;
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    const Json &item = value.items[i];
    const std::string which = "stroke " + std::to_string(i + 1);
    if (item.kind != Json::Kind::object)
      return error_at(text, item.offset, which + " is not an object");
    const Json *points = item.find("points");
    // With no "points" member there is no value to point at, so the error falls back to the start
    // of the stroke object.
    if (!points || points->kind != Json::Kind::array)
      return error_at(text, points ? points->offset : item.offset,
                      which + " has no \"points\" array");
    if (points->items.empty())
      return error_at(text, points->offset, which + " has no points");
    std::vector<Point> list;
    for (const Json &p : points->items) {
      if (p.kind != Json::Kind::array || p.items.size() != 2)
        return error_at(text, p.offset, "a point of " + which + " is not an [x, y] pair");
      for (const Json &coordinate : p.items) {
        if (coordinate.kind != Json::Kind::number)
          return error_at(text, coordinate.offset, "a coordinate of " + which + " is not a number");
      }
      list.push_back({p.items[0].number, p.items[1].number});
    }
    // Each time is optional by itself and stays 0 when absent, but one that is present must be a
    // number, so null is refused.
    double times[2] = {0, 0};
    const char *names[2] = {"startT", "endT"};
    for (int k = 0; k < 2; ++k) {
      const Json *t = item.find(names[k]);
      if (!t)
        continue;
      if (t->kind != Json::Kind::number)
        return error_at(text, t->offset,
                        std::string("\"") + names[k] + "\" of " + which + " is not a number");
      times[k] = t->number;
    }
    strokes.push_back(make_stroke(std::move(list), times[0], times[1]));
  }
  return strokes;
}

// JSON has no notation for NaN or infinity, so these are written as null. Other values get the
// shortest digits that read back as the same double, for example 0.1 as "0.1".
std::string json_number(double value) {
  if (!std::isfinite(value))
    return "null";
  // The shortest form of a double takes at most 24 characters, so it fits. std::to_chars writes no
  // terminating zero, which is why the string is built from `buf` and `end`.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("null");
}

} // namespace tulondo::ink
