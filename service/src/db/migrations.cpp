#include "db/migrations.hpp"

namespace korvi::service::db {
namespace {

// Times are integer milliseconds since the epoch; secrets (tokens, codes) are stored as SHA-256
// hex only; passwords as Argon2id strings.
constexpr std::string_view kAccounts = R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  settings TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL,
  deleted_at INTEGER
);
CREATE TABLE codes (
  email TEXT NOT NULL,
  purpose TEXT NOT NULL CHECK (purpose IN ('verify', 'reset')),
  code_hash TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (email, purpose)
);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  refresh_hash TEXT NOT NULL UNIQUE,
  refresh_expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX access_tokens_session ON access_tokens(session_id);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  to_addr TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql";

constexpr std::string_view kWorkspaces = R"sql(
CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('INDIVIDUAL', 'TEAM')),
  created_at INTEGER NOT NULL
);
CREATE TABLE members (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('OWNER', 'ADMIN', 'MEMBER')),
  status TEXT NOT NULL CHECK (status IN ('ACTIVE', 'SUSPENDED', 'PENDING_INVITE')),
  invited_at INTEGER NOT NULL,
  joined_at INTEGER,
  UNIQUE (org_id, user_id)
);
CREATE INDEX members_user ON members(user_id);
CREATE TABLE agents (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  role TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
)sql";

constexpr std::string_view kBilling = R"sql(
CREATE TABLE plans (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  amount INTEGER NOT NULL,
  currency TEXT NOT NULL,
  billing_cycle TEXT NOT NULL CHECK (billing_cycle IN ('MONTHLY', 'YEARLY')),
  user_types TEXT NOT NULL,
  features TEXT NOT NULL,
  badge TEXT NOT NULL DEFAULT '',
  sort_order INTEGER NOT NULL,
  is_recommended INTEGER NOT NULL DEFAULT 0,
  for_sale INTEGER NOT NULL DEFAULT 1
);
INSERT INTO plans VALUES
 ('solo-monthly', 'Solo', 'One person and their crew.', 2900, 'USD', 'MONTHLY', '["INDIVIDUAL"]',
  '[{"key":"bots","label":"Up to 5 bots"},{"key":"computer","label":"20 computer hours a month"},{"key":"memory","label":"Shared memory"}]', '', 1, 1, 1),
 ('solo-yearly', 'Solo', 'One person and their crew.', 29000, 'USD', 'YEARLY', '["INDIVIDUAL"]',
  '[{"key":"bots","label":"Up to 5 bots"},{"key":"computer","label":"20 computer hours a month"},{"key":"memory","label":"Shared memory"}]', '', 1, 1, 1),
 ('team-monthly', 'Team', 'A shared crew for your team.', 4900, 'USD', 'MONTHLY', '["TEAM"]',
  '[{"key":"bots","label":"Unlimited bots"},{"key":"computer","label":"60 computer hours a month"},{"key":"roles","label":"Roles and approvals"},{"key":"audit","label":"Audit log"}]', 'Most popular', 2, 1, 1),
 ('team-yearly', 'Team', 'A shared crew for your team.', 49000, 'USD', 'YEARLY', '["TEAM"]',
  '[{"key":"bots","label":"Unlimited bots"},{"key":"computer","label":"60 computer hours a month"},{"key":"roles","label":"Roles and approvals"},{"key":"audit","label":"Audit log"}]', 'Most popular', 2, 1, 1),
 ('business-monthly', 'Business', 'More hours, SSO and priority help.', 9900, 'USD', 'MONTHLY', '["TEAM","ENTERPRISE"]',
  '[{"key":"bots","label":"Unlimited bots"},{"key":"computer","label":"200 computer hours a month"},{"key":"sso","label":"Single sign-on"},{"key":"support","label":"Priority support"}]', '', 3, 0, 1),
 ('business-yearly', 'Business', 'More hours, SSO and priority help.', 99000, 'USD', 'YEARLY', '["TEAM","ENTERPRISE"]',
  '[{"key":"bots","label":"Unlimited bots"},{"key":"computer","label":"200 computer hours a month"},{"key":"sso","label":"Single sign-on"},{"key":"support","label":"Priority support"}]', '', 3, 0, 1);
CREATE TABLE subscriptions (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  plan_id TEXT NOT NULL REFERENCES plans(id),
  status TEXT NOT NULL,
  seats INTEGER NOT NULL,
  amount_per_seat INTEGER NOT NULL,
  currency TEXT NOT NULL,
  country TEXT NOT NULL,
  current_period_end INTEGER,
  cancel_at_period_end INTEGER NOT NULL DEFAULT 0,
  scheduled_plan_id TEXT REFERENCES plans(id),
  scheduled_seats INTEGER,
  grace_ends_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX subscriptions_org ON subscriptions(org_id, created_at);
CREATE TABLE checkouts (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('subscription', 'seats', 'plan', 'top_up')),
  subscription_id TEXT,
  target TEXT NOT NULL,
  amount INTEGER NOT NULL,
  currency TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'paid', 'cancelled')),
  created_at INTEGER NOT NULL
);
CREATE INDEX checkouts_org ON checkouts(org_id, status);
CREATE TABLE payments (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  checkout_id TEXT,
  status TEXT NOT NULL,
  amount INTEGER NOT NULL,
  currency TEXT NOT NULL,
  tax INTEGER,
  description TEXT NOT NULL,
  paid_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX payments_org ON payments(org_id, created_at);
CREATE TABLE top_ups (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  pack_id TEXT NOT NULL,
  credit_percent INTEGER NOT NULL,
  payment_id TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE portal_sessions (
  token_hash TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
)sql";

// Conversations are one person's chat with one bot; replies are stored when their turn ends.
// `extra` holds the JSON of a message's steps, cards and attachments.
constexpr std::string_view kChat = R"sql(
ALTER TABLE agents ADD COLUMN instruction TEXT NOT NULL DEFAULT '';
ALTER TABLE agents ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0;
CREATE INDEX agents_org ON agents(org_id, created_at);
CREATE TABLE conversations (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  UNIQUE (user_id, agent_id)
);
CREATE TABLE messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  turn_id TEXT NOT NULL,
  sender_type TEXT NOT NULL CHECK (sender_type IN ('USER', 'AGENT', 'SYSTEM')),
  content TEXT NOT NULL,
  extra TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL
);
CREATE INDEX messages_conversation ON messages(conversation_id, seq);
CREATE INDEX messages_turn ON messages(turn_id);
)sql";

// The crew's settings: looks and models of bots, what bots remember about each person, tool
// switches, standing permissions, proactive work, departments and each person's pins.
constexpr std::string_view kCrew = R"sql(
ALTER TABLE agents ADD COLUMN icon TEXT NOT NULL DEFAULT '';
ALTER TABLE agents ADD COLUMN model TEXT NOT NULL DEFAULT 'auto';
CREATE TABLE memories (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  agent_id TEXT REFERENCES agents(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  source TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX memories_owner ON memories(org_id, user_id, agent_id);
CREATE TABLE agent_tools (
  agent_id TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  tool_key TEXT NOT NULL,
  enabled INTEGER NOT NULL,
  PRIMARY KEY (agent_id, tool_key)
) WITHOUT ROWID;
CREATE TABLE agent_permissions (
  id TEXT PRIMARY KEY,
  agent_id TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  scope_type TEXT NOT NULL,
  scope_key TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (agent_id, scope_type, scope_key)
);
CREATE TABLE agent_proactive (
  agent_id TEXT PRIMARY KEY REFERENCES agents(id) ON DELETE CASCADE,
  enabled INTEGER NOT NULL,
  watch TEXT NOT NULL,
  daily_cap INTEGER NOT NULL,
  timezone TEXT NOT NULL DEFAULT ''
);
CREATE TABLE departments (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  position INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE department_items (
  department_id TEXT NOT NULL REFERENCES departments(id) ON DELETE CASCADE,
  org_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('bot', 'group')),
  item_id TEXT NOT NULL,
  added_at INTEGER NOT NULL,
  PRIMARY KEY (org_id, kind, item_id)
);
CREATE TABLE pins (
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('bot', 'group', 'department')),
  item_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (org_id, user_id, kind, item_id)
);
)sql";

// Chat files with their upload state, and the log of every tool use and request for a person.
constexpr std::string_view kFilesAndAudit = R"sql(
CREATE TABLE chat_files (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  source TEXT NOT NULL CHECK (source IN ('user', 'bot')),
  name TEXT NOT NULL,
  mime TEXT NOT NULL,
  size INTEGER NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('pending', 'ready')),
  created_at INTEGER NOT NULL
);
CREATE INDEX chat_files_by_chat ON chat_files (user_id, agent_id, created_at);
CREATE TABLE audit_events (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL,
  agent_id TEXT NOT NULL,
  turn_id TEXT NOT NULL,
  call_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('tool', 'permission', 'input')),
  scope_type TEXT NOT NULL DEFAULT 'TOOL',
  decision TEXT NOT NULL,
  tool TEXT NOT NULL DEFAULT '',
  tool_name TEXT NOT NULL DEFAULT '',
  server TEXT NOT NULL DEFAULT '',
  summary TEXT NOT NULL DEFAULT '',
  request TEXT NOT NULL DEFAULT '{}',
  input TEXT NOT NULL DEFAULT '{}',
  source TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT '',
  answered_by TEXT,
  asked_at INTEGER,
  answered_at INTEGER,
  started_at INTEGER,
  duration_ms INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX audit_by_org ON audit_events (org_id, created_at);
CREATE INDEX audit_by_call ON audit_events (turn_id, call_id);
)sql";

// Each person's notifications; created_at is unique per person so it can serve as the cursor.
constexpr std::string_view kNotifications = R"sql(
CREATE TABLE notifications (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  agent_id TEXT NOT NULL DEFAULT '',
  org_id TEXT NOT NULL DEFAULT '',
  data TEXT NOT NULL DEFAULT '{}',
  read_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX notifications_by_user ON notifications (user_id, created_at);
CREATE TABLE notification_devices (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token TEXT NOT NULL,
  platform TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, token)
);
)sql";

// Pages a workspace's people and bots write together. A page's row holds its newest version;
// every saved version, the newest included, stays in page_revisions so nothing written is lost.
constexpr std::string_view kPages = R"sql(
CREATE TABLE pages (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  version INTEGER NOT NULL,
  updated_by TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX pages_by_agent ON pages (agent_id, updated_at);
CREATE TABLE page_revisions (
  page_id TEXT NOT NULL REFERENCES pages(id) ON DELETE CASCADE,
  version INTEGER NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  updated_by TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (page_id, version)
);
)sql";

// Routines: standing jobs a bot does on a schedule, and a record of each run. A routine keeps its
// row when its bot is removed (it is listed as "Bot removed"), so agent_id holds no reference.
// next_run_at is null while nothing is scheduled; the index serves the scheduler's earliest-first
// reading of enabled routines.
constexpr std::string_view kRoutines = R"sql(
CREATE TABLE routines (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL,
  name TEXT NOT NULL,
  instructions TEXT NOT NULL,
  schedule TEXT NOT NULL,
  timezone TEXT NOT NULL,
  notify_when_done INTEGER NOT NULL,
  enabled INTEGER NOT NULL,
  paused_reason TEXT,
  failures_in_a_row INTEGER NOT NULL DEFAULT 0,
  next_run_at INTEGER,
  created_by TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX routines_by_org ON routines (org_id);
CREATE INDEX routines_due ON routines (next_run_at) WHERE enabled = 1;
CREATE TABLE routine_runs (
  id TEXT PRIMARY KEY,
  routine_id TEXT NOT NULL REFERENCES routines(id) ON DELETE CASCADE,
  status TEXT NOT NULL,
  trigger TEXT NOT NULL,
  turn_id TEXT NOT NULL DEFAULT '',
  summary TEXT,
  created_at INTEGER NOT NULL,
  started_at INTEGER,
  finished_at INTEGER
);
CREATE INDEX routine_runs_by_routine ON routine_runs (routine_id, created_at);
)sql";

// A routine's conversation: the bot's runs and what people wrote to it, shared by the workspace.
// owner_id is the person a routine's notices go to: whoever made it, or in whose chat a bot set
// it up; routines made before it existed belong to their maker.
constexpr std::string_view kRoutineActivity = R"sql(
ALTER TABLE routines ADD COLUMN owner_id TEXT NOT NULL DEFAULT '';
UPDATE routines SET owner_id = created_by WHERE created_by <> 'bot';
CREATE TABLE routine_messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  routine_id TEXT NOT NULL REFERENCES routines(id) ON DELETE CASCADE,
  turn_id TEXT NOT NULL,
  sender_type TEXT NOT NULL CHECK (sender_type IN ('USER', 'AGENT', 'SYSTEM')),
  content TEXT NOT NULL,
  extra TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL
);
CREATE INDEX routine_messages_by_routine ON routine_messages (routine_id, seq);
)sql";

// Group chats: several bots and people of a workspace in one conversation. Bots and people keep
// the order they joined in; deleting a bot or a person's account takes them out of every group.
constexpr std::string_view kGroups = R"sql(
CREATE TABLE group_chats (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  reply_mode TEXT NOT NULL CHECK (reply_mode IN ('AUTO', 'LEAD')),
  lead_bot_id TEXT NOT NULL,
  owner_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX group_chats_by_org ON group_chats (org_id, updated_at);
CREATE TABLE group_chat_bots (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  group_id TEXT NOT NULL REFERENCES group_chats(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  UNIQUE (group_id, agent_id)
);
CREATE TABLE group_chat_people (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  group_id TEXT NOT NULL REFERENCES group_chats(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  UNIQUE (group_id, user_id)
);
CREATE INDEX group_chat_people_by_user ON group_chat_people (user_id);
CREATE TABLE group_chat_messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  group_id TEXT NOT NULL REFERENCES group_chats(id) ON DELETE CASCADE,
  turn_id TEXT NOT NULL,
  sender_type TEXT NOT NULL CHECK (sender_type IN ('USER', 'AGENT', 'SYSTEM')),
  content TEXT NOT NULL,
  extra TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL
);
CREATE INDEX group_chat_messages_by_group ON group_chat_messages (group_id, seq);
CREATE INDEX group_chat_messages_by_turn ON group_chat_messages (turn_id);
)sql";

// The usage ledger: one row per bot turn (and later per computer interval), never a running total.
// A turn is charged the most a turn can cost when it starts and settled to its real cost when it
// ends. Settings hold the limit choices and the time zone whose Monday midnight resets the week.
constexpr std::string_view kUsage = R"sql(
CREATE TABLE usage_events (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('turn', 'computer')),
  turn_id TEXT NOT NULL DEFAULT '',
  units INTEGER NOT NULL,
  cheaper INTEGER NOT NULL,
  settled INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX usage_events_by_org ON usage_events (org_id, created_at);
CREATE INDEX usage_events_by_turn ON usage_events (turn_id) WHERE settled = 0;
CREATE TABLE usage_settings (
  org_id TEXT PRIMARY KEY REFERENCES organizations(id) ON DELETE CASCADE,
  cheaper_model_fallback INTEGER NOT NULL,
  member_cap_percent INTEGER,
  reset_timezone TEXT NOT NULL
);
)sql";

// Each person's voice chat choices: the language they speak and a voice per bot (a JSON object).
constexpr std::string_view kVoice = R"sql(
CREATE TABLE voice_settings (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  language TEXT NOT NULL,
  voices TEXT NOT NULL
);
)sql";

// Each bot's apps (on or off, the tools it may call, the connection it uses) and the accounts
// people connect to apps. The token columns only ever hold encrypted tokens; a connection's
// status turns EXPIRED when its account can no longer be used.
constexpr std::string_view kApps = R"sql(
CREATE TABLE agent_apps (
  agent_id TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
  server_id TEXT NOT NULL,
  enabled INTEGER NOT NULL,
  allowed_tools TEXT,
  connection_id TEXT NOT NULL DEFAULT '',
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (agent_id, server_id)
);
CREATE TABLE app_connections (
  id TEXT PRIMARY KEY,
  org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  server_id TEXT NOT NULL,
  owner_type TEXT NOT NULL CHECK (owner_type IN ('USER', 'WORKSPACE')),
  user_id TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('ACTIVE', 'EXPIRED')),
  account_label TEXT NOT NULL DEFAULT '',
  access_token BLOB,
  refresh_token BLOB,
  expires_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX app_connections_by_org ON app_connections (org_id, server_id);
)sql";

// The marketplace: templates with every published version frozen, their categories, the bots
// hired from them, and the reports people send about them. Official templates belong to no
// workspace; a template of a removed workspace goes with it.
constexpr std::string_view kMarketplace = R"sql(
CREATE TABLE template_categories (
  id TEXT PRIMARY KEY,
  key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  position INTEGER NOT NULL
);
INSERT INTO template_categories (id, key, name, position) VALUES
  ('cat-sales', 'sales', 'Sales', 1),
  ('cat-support', 'support', 'Customer support', 2),
  ('cat-marketing', 'marketing', 'Marketing', 3),
  ('cat-research', 'research', 'Research', 4),
  ('cat-operations', 'operations', 'Operations', 5),
  ('cat-engineering', 'engineering', 'Engineering', 6);
CREATE TABLE templates (
  id TEXT PRIMARY KEY,
  org_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
  source TEXT NOT NULL CHECK (source IN ('OFFICIAL', 'COMMUNITY')),
  visibility TEXT NOT NULL CHECK (visibility IN ('TEAM', 'PUBLIC')),
  status TEXT NOT NULL CHECK (status IN ('ACTIVE', 'HIDDEN')),
  publisher TEXT NOT NULL,
  publisher_id TEXT NOT NULL DEFAULT '',
  category_id TEXT REFERENCES template_categories(id),
  description TEXT NOT NULL DEFAULT '',
  source_agent_id TEXT NOT NULL DEFAULT '',
  install_count INTEGER NOT NULL DEFAULT 0,
  latest_version INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX templates_by_org ON templates (org_id);
CREATE TABLE template_versions (
  template_id TEXT NOT NULL REFERENCES templates(id) ON DELETE CASCADE,
  version INTEGER NOT NULL,
  name TEXT NOT NULL,
  title TEXT NOT NULL,
  icon TEXT NOT NULL,
  instruction TEXT NOT NULL,
  model TEXT NOT NULL,
  tools TEXT NOT NULL DEFAULT '[]',
  mcp_servers TEXT NOT NULL DEFAULT '{}',
  changelog TEXT NOT NULL DEFAULT '',
  published_at INTEGER NOT NULL,
  PRIMARY KEY (template_id, version)
);
CREATE TABLE template_hires (
  agent_id TEXT PRIMARY KEY REFERENCES agents(id) ON DELETE CASCADE,
  template_id TEXT NOT NULL REFERENCES templates(id) ON DELETE CASCADE,
  version INTEGER NOT NULL
);
CREATE TABLE template_reports (
  id TEXT PRIMARY KEY,
  template_id TEXT NOT NULL REFERENCES templates(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL,
  reason TEXT NOT NULL,
  note TEXT NOT NULL DEFAULT '',
  handled INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  UNIQUE (template_id, user_id)
);
)sql";

}  // namespace

const std::vector<std::string_view>& migrations() {
  static const std::vector<std::string_view> steps = {
      kAccounts, kWorkspaces,      kBilling, kChat,  kCrew,  kFilesAndAudit, kNotifications, kPages,
      kRoutines, kRoutineActivity, kGroups,  kUsage, kVoice, kApps,          kMarketplace};
  return steps;
}

}  // namespace korvi::service::db
