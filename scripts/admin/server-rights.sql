-- The rights of the program's two roles on its database, as server-prepare.sh gives them and
-- restore-server.sh gives them again (a restored database starts with PostgreSQL's defaults,
-- under which every role may connect). Run with psql on the database itself, with the
-- variables db, setup and daily.
revoke all on database :"db" from public;
grant connect, temporary on database :"db" to :"daily";
revoke create on schema public from public;
grant usage on schema public to :"daily";
alter default privileges for role :"setup" in schema public
  grant select, insert, update, delete on tables to :"daily";
alter default privileges for role :"setup" in schema public
  grant usage, select on sequences to :"daily";
-- Tables that exist already (a restored or a second database).
grant select, insert, update, delete on all tables in schema public to :"daily";
grant usage, select on all sequences in schema public to :"daily";
