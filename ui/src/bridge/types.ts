export type CommandArgs = Record<string, unknown>;

export interface CallOptions {
  /** Called once the native side's answer has begun to reach the page, before it is decoded. */
  onReplyBegun?: () => void;
}

/** One way of carrying a command call to the native side. Rejects with the error text. */
export type Transport = (cmd: string, args: CommandArgs, options: CallOptions) => Promise<unknown>;
