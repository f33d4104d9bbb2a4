/*
 * Implements the Linux side of the platform facilities: opening links, clipboard and notification
 * commands, installing a URL scheme handler through a desktop entry, restarting by exec, and
 * finding the per-user data folder. The clipboard commands are registered to run on a worker, but
 * they do every GTK call inside run_on_main_and_wait; argument checks and base64 work stay on the
 * worker. GLib errors are collected in an ErrorSlot and turned into fail results, while a missing
 * or non-text argument throws std::invalid_argument from text_argument.
 */
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "korvi/common/errno_error.hpp"
#include "platform/facilities.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/gtk_tray.hpp"
#include "platform/gtk/main_thread.hpp"

namespace korvi::platform {

using gtk::adopt;
using gtk::ErrorSlot;
using gtk::GCharPtr;
using gtk::run_on_main_and_wait;

// Launches the default application for the URI's scheme; if GLib fails without setting an error, a
// generic message is used.
Result<void> open_with_default_handler(const std::string& url) {
  ErrorSlot error;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out()) == FALSE) {
    return fail(error ? error.message() : "The system could not open the link");
  }
  return {};
}

namespace {

// Throws rather than returning a Result, so the calling handler stops at once; a missing value and
// a non-string value are treated the same.
std::string text_argument(const Json& args, const char* name) {
  if (!args.contains(name) || !args[name].is_string()) {
    throw std::invalid_argument(std::string("The argument '") + name + "' must be text");
  }
  return args[name].get<std::string>();
}

GtkClipboard* clipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

}  // namespace

void register_clipboard(Shell& shell) {
  shell.add_command("clipboard.read_text", CommandRuns::on_worker,
                    [](const Json&) -> CommandAnswer {
                      // wait_for_text blocks until the clipboard owner answers, and it runs here
                      // on the main thread; when the clipboard holds no text, the answer is JSON
                      // null.
                      return run_on_main_and_wait([]() -> Json {
                        GCharPtr text(gtk_clipboard_wait_for_text(clipboard()));
                        return text ? Json(text.get()) : Json(nullptr);
                      });
                    });
  shell.add_command(
      "clipboard.write_text", CommandRuns::on_worker, [](const Json& args) -> CommandAnswer {
        const std::string text = text_argument(args, "text");
        run_on_main_and_wait([&text] {
          // Passes the byte length explicitly, so the whole std::string is stored, including any
          // embedded NUL bytes.
          gtk_clipboard_set_text(clipboard(), text.c_str(), static_cast<gint>(text.size()));
          // Asks a clipboard manager to keep a copy, so the text can stay available after this
          // process exits.
          gtk_clipboard_store(clipboard());
        });
        return Json(nullptr);
      });
  shell.add_command(
      "clipboard.read_image", CommandRuns::on_worker, [](const Json&) -> CommandAnswer {
        return run_on_main_and_wait([]() -> CommandAnswer {
          auto image = adopt(gtk_clipboard_wait_for_image(clipboard()));
          if (!image) return Json(nullptr);
          gchar* buffer = nullptr;
          gsize size = 0;
          ErrorSlot error;
          // Encodes the image as PNG into a GLib-allocated buffer, which is then handed to
          // GCharPtr so g_free releases it.
          if (gdk_pixbuf_save_to_buffer(image.get(), &buffer, &size, "png", error.out(), nullptr) ==
              FALSE) {
            return fail("The clipboard image could not be read: " + error.message());
          }
          GCharPtr owned(buffer);
          // The answer carries the pixel size and the PNG bytes as base64 text; the base64 string
          // is also GLib memory and is freed by its GCharPtr.
          GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(owned.get()), size));
          return Json{{"width", gdk_pixbuf_get_width(image.get())},
                      {"height", gdk_pixbuf_get_height(image.get())},
                      {"png", encoded.get()}};
        });
      });
  shell.add_command(
      "clipboard.write_image", CommandRuns::on_worker, [](const Json& args) -> CommandAnswer {
        const std::string encoded = text_argument(args, "png");
        gsize size = 0;
        // Decoding happens on the worker; any problem with the decoded bytes is reported as
        // decode_png's error.
        GCharPtr bytes(reinterpret_cast<gchar*>(g_base64_decode(encoded.c_str(), &size)));
        auto pixbuf = gtk::decode_png(std::string(bytes.get(), size));
        if (!pixbuf) return pixbuf.error();
        // Capturing pixbuf by reference works because run_on_main_and_wait returns only after the
        // task has run.
        run_on_main_and_wait([&pixbuf] {
          gtk_clipboard_set_image(clipboard(), pixbuf->get());
          gtk_clipboard_store(clipboard());
        });
        return Json(nullptr);
      });
}

void register_notifications(Shell& shell, std::string app_name) {
  // Desktop notifications need no permission on this platform; the page still asks, so
  // both questions answer yes.
  shell.add_command("notification.is_permission_granted", CommandRuns::at_once,
                    [](const Json&) -> CommandAnswer { return Json(true); });
  shell.add_command("notification.request_permission", CommandRuns::at_once,
                    [](const Json&) -> CommandAnswer { return Json("granted"); });
  shell.add_command(
      "notification.notify", CommandRuns::on_worker,
      [app_name = std::move(app_name)](const Json& args) -> CommandAnswer {
        const std::string title = text_argument(args, "title");
        // The body is optional; a missing or non-text body becomes an empty string.
        const std::string body = args.contains("body") && args["body"].is_string()
                                     ? args["body"].get<std::string>()
                                     : std::string();
        ErrorSlot error;
        // Fetches the session bus synchronously on every call; adopt releases the connection
        // reference when the handler returns.
        auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
        if (!bus) return fail("Notifications are not available: " + error.message());
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        // Notify arguments in order: app name, replaces_id 0 for a new notification, icon name,
        // summary, body, empty actions and hints, and expire_timeout -1 for the server's default.
        // The call waits up to 5000 ms for the (u) reply.
        GVariant* reply = g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "Notify",
            g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0U, "korvi", title.c_str(),
                          body.c_str(), &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, error.out());
        if (reply == nullptr) return fail("The notification was not shown: " + error.message());
        // The reply only holds the new notification's id, which is not used, so it is released at
        // once.
        g_variant_unref(reply);
        return Json(nullptr);
      });
}

namespace {

/// Quotes one argument of a desktop entry's Exec key.
std::string quote_exec_argument(const std::string& text) {
  // Wraps the text in double quotes and backslash-escapes the four characters that are reserved
  // inside a quoted Exec argument. Traced: a"b becomes "a\"b" here, and then "a\\"b" after the
  // second pass below.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The Exec value is itself a string value, whose backslashes are escaped once more.
  std::string escaped;
  for (const char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string data_home() {
  const char* configured = g_get_user_data_dir();
  // Falls back to the current directory when GLib gives no data directory.
  return configured != nullptr ? configured : ".";
}

}  // namespace

Result<void> register_scheme_handler(const std::string& scheme, const std::string& app_id,
                                     const std::string& display_name,
                                     const std::string& executable) {
  namespace fs = std::filesystem;
  // The entry is written to <data home>/applications/<app_id>.desktop.
  const fs::path folder = fs::path(data_home()) / "applications";
  const fs::path file = folder / (app_id + ".desktop");
  std::ostringstream entry;
  entry << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << display_name
        << "\n"
        // Everything after "--" is a link, never an option, whatever it looks like.
        << "Exec=" << quote_exec_argument(executable) << " -- %u\n"
        << "Terminal=false\n"
        << "NoDisplay=true\n"
        << "StartupWMClass=korvi\n"
        << "MimeType=x-scheme-handler/" << scheme << ";\n";
  std::error_code error_code;
  // A failure is ignored here; if the folder is missing, the write below fails and reports it.
  fs::create_directories(folder, error_code);
  std::string current;
  // A missing or unreadable file leaves current empty, so the entry is then written.
  if (std::ifstream in(file); in) current.assign(std::istreambuf_iterator<char>(in), {});
  // Writes only when the content differs, and writes to a .tmp file first. The rename then
  // replaces the entry in one step, so no reader sees a half-written file.
  if (current != entry.str()) {
    const fs::path temporary = file.string() + ".tmp";
    {
      std::ofstream out(temporary, std::ios::trunc);
      out << entry.str();
      if (!out.flush()) return fail("Cannot write " + temporary.string());
    }
    fs::rename(temporary, file, error_code);
    if (error_code) return fail("Cannot install " + file.string() + ": " + error_code.message());
  }
  // Loading the file back checks that it parses as a desktop entry before it is registered.
  auto info = adopt(g_desktop_app_info_new_from_filename(file.c_str()));
  if (!info) return fail("The desktop entry " + file.string() + " is not valid");
  const std::string type = "x-scheme-handler/" + scheme;
  auto current_default = adopt(g_app_info_get_default_for_type(type.c_str(), FALSE));
  // If this entry is already the default for the scheme, it is not set again.
  if (current_default && g_app_info_equal(current_default.get(), G_APP_INFO(info.get())) != FALSE) {
    return {};
  }
  ErrorSlot error;
  if (g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), type.c_str(), error.out()) ==
      FALSE) {
    return fail("Cannot make Korvi the handler of " + scheme + ": links: " + error.message());
  }
  return {};
}

// Builds a NULL-terminated argv with the executable as argv[0], followed by args. owned keeps the
// strings alive and mutable, because execv takes char*.
Result<void> restart_process(const std::string& executable, const std::vector<std::string>& args) {
  std::vector<std::string> owned;
  owned.push_back(executable);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  for (auto& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execv(executable.c_str(), argv.data());
  // execv returns only on failure, so reaching this line means the process image was not replaced;
  // errno_error reports why.
  return errno_error("The restart failed");
}

}  // namespace korvi::platform

namespace korvi::platform {

// Unlike data_home, there is no fallback here: a null or empty base answers nullopt. For example,
// base /home/u/.local/share and app_id x give /home/u/.local/share/x.
std::optional<std::string> data_directory(const std::string& app_id) {
  // XDG_DATA_HOME (or ~/.local/share) is this platform's counterpart of the roaming
  // application-data folder.
  const char* base = g_get_user_data_dir();
  if (base == nullptr || *base == '\0') return std::nullopt;
  return std::string(base) + "/" + app_id;
}

}  // namespace korvi::platform
