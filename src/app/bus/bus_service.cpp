/*
 * Turns calls arriving on the session bus into calls of the functions in BusActions. Calls that
 * raise the window first put the launcher's token into the environment, so it is there by the time
 * show_window runs. Shortenings come back as an Admission, which refuse turns into an error reply
 * when the request was not taken. A Shorten that was taken is answered later, from its callback.
 */
#include "app/bus/bus_service.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "app/bus/application_adaptor.h"
#include "app/bus/quorvel1_adaptor.h"
#include "app/desktop/outside_shortening.h"

namespace quorvel::app {
namespace {

// The activation token a launcher hands on, so the window may take the focus.
void take_activation_token(const QVariantMap& platform_data) {
  for (const char* key : {"activation-token", "desktop-startup-id"}) {
    const QString token = platform_data.value(QString::fromLatin1(key)).toString();
    // A missing key reads as an empty string and leaves the variable as it was; with both present,
    // desktop-startup-id is written last and stands.
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
  }
}

}  // namespace

BusService::BusService(BusActions actions, QObject* parent) : QObject(parent), actions_(std::move(actions)) {
  new ApplicationAdaptor(this);
  new Quorvel1Adaptor(this);
}

void BusService::Activate(const QVariantMap& platform_data) {
  take_activation_token(platform_data);
  actions_.show_window();
}

void BusService::Open(const QStringList& uris, const QVariantMap& platform_data) {
  take_activation_token(platform_data);
  // Further addresses are dropped, since the long-address box takes one; an empty list just raises
  // the window.
  if (!uris.isEmpty()) actions_.open_address(uris.constFirst());
  actions_.show_window();
}

void BusService::ActivateAction(const QString& action_name, const QVariantList&,
                                const QVariantMap& platform_data) {
  if (action_name == QLatin1String(shorten_clipboard_action)) return refuse(actions_.shorten_clipboard());
  if (calledFromDBus())
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no action named ") + action_name);
  Q_UNUSED(platform_data);
}

QString BusService::Shorten(const QString& address, const QString& service, QString&, QString&) {
  if (!calledFromDBus()) return {};
  // From here Qt sends no reply of its own for the returned value. The callback copies the
  // connection and the message because QDBusContext offers them only while this call runs.
  setDelayedReply(true);
  refuse(actions_.shortening->shorten(
      address, service, [connection = connection(), call = message()](const OutsideOutcome& outcome) {
        connection.send(call.createReply({outcome.link, outcome.verdict, outcome.error}));
      }));
  return {};
}

void BusService::ShortenClipboard() { refuse(actions_.shorten_clipboard()); }

void BusService::refuse(Admission admission) {
  // A call from inside the process has no message to answer. For a bus call, Admission::taken
  // passes both tests below and sends nothing.
  if (!calledFromDBus()) return;
  if (admission == Admission::busy)
    sendErrorReply(
        QDBusError::LimitsExceeded,
        QStringLiteral("Quorvel has as many shortenings open and waiting as it takes (%1 waiting); "
                       "nothing was sent, ask again once one is answered")
            .arg(OutsideShortening::most_waiting));
  if (admission == Admission::closing)
    sendErrorReply(QDBusError::Failed, QStringLiteral("Quorvel is closing; nothing was sent"));
}

}  // namespace quorvel::app
